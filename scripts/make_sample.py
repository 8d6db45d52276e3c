#!/usr/bin/python3
"""Writes data/KIJYUNDATA.qmr (the standard registry) and examples/sample.kdt (a small
project) in the project file format: code page 932, CR LF after every line, comma text
rows quoted as the program's writer quotes them.

Every empty cell of a written row is stored as a single space, as the program holds it
after reading a file, so reading either file and writing it back gives the same bytes.

Run from anywhere: python3 scripts/make_sample.py
"""

import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

REGISTRY_HEADERS = ["No.", "記号", "器具名称", "型番", " メーカー名", "  単価(定価)", "  容量(W)",
                    "  力 率", " 圧縮率", "  圧縮単価", "負荷種別"]
PICKUP_HEADERS = ["No.", "区分", "場所", "回路番号", "回路種別", "負荷種別", "電  圧", "盤名称", "記号",
                  "器具名称", "型番", "メーカー名", "数 量", "単 価", "容量(W)", "力 率", "圧縮率",
                  "圧縮単価", "圧縮金額", "合計容量(VA)", "Tr種別", "Tr No", "盤No", "場所No", "発注日",
                  "納入日", "登録器具番号", "ﾘﾓｺﾝ名称", "", "回路名称", "*", "備　考"]

LIGHT, OUTLET, FCU, OA, EMERGENCY, OTHER, POWER = (
    "照明", "ｺﾝｾﾝﾄ(FCU,OA以外)", "FCUｺﾝｾﾝﾄ", "OA負荷", "非常照明", "その他", "動力")

# symbol, name, model, maker, list price, capacity W, power factor %, compression rate %, load type
# The makers are invented.
BASE_ENTRIES = [
    ("A1", "LED埋込ベースライト　40形", "VL-BL4025", "ヤマブキ照明", 38000, 32, 90, 35, LIGHT),
    ("A2", "LED埋込ベースライト　20形", "VL-BL2025", "ヤマブキ照明", 26500, 16, 90, 35, LIGHT),
    ("A3", "LEDダウンライト φ100", "VL-DL1011", "ヤマブキ照明", 12800, 9, 90, 35, LIGHT),
    ("A4", "LEDダウンライト φ150", "VL-DL1512", "ヤマブキ照明", 16500, 15, 90, 35, LIGHT),
    ("A5", "LEDブラケット 防湿型", "VL-BR0603", "ツバメ電機", 14200, 8, 85, 40, LIGHT),
    ("A6", "LED投光器 屋外用", "VL-FL5010", "ツバメ電機", 86000, 52, 90, 40, LIGHT),
    ("B1", "コンセント 2P15A×2", "WK-C2152", "カスミ電工", 820, 150, 100, 60, OUTLET),
    ("B2", "コンセント 2P15A×2 接地極付", "WK-C2152E", "カスミ電工", 1180, 150, 100, 60, OUTLET),
    ("B3", "防水コンセント 2P15A 接地極付", "WK-W1151E", "カスミ電工", 2650, 150, 100, 60, OUTLET),
    ("B4", "エアコン用コンセント 2P20A 200V", "WK-C2201", "カスミ電工", 1650, 1500, 90, 60, OUTLET),
    ("C1", "FCU用コンセント 2P15A 接地極付", "WK-F1151E", "カスミ電工", 1380, 120, 85, 60, FCU),
    ("C2", "FCU用コンセント 2P20A 200V", "WK-F2201", "カスミ電工", 1720, 250, 85, 60, FCU),
    ("D1", "OAフロア用コンセント 2P15A×2", "WK-OA152", "カスミ電工", 2980, 300, 100, 60, OA),
    ("D2", "OAタップ 6口 (床下配線)", "WK-OT615", "カスミ電工", 4800, 600, 100, 60, OA),
    ("D3", "サーバーラック用コンセント 2P20A", "WK-SR201", "カスミ電工", 3600, 1000, 95, 60, OA),
    ("E1", "LED非常用照明 埋込 φ100", "VL-EM1001", "ヤマブキ照明", 24500, 5, 90, 35, EMERGENCY),
    ("E2", "LED非常用照明 直付", "VL-EM2002", "ヤマブキ照明", 28600, 6, 90, 35, EMERGENCY),
    ("E3", "LED誘導灯 B級BL形 片面", "VL-EX2B01", "ヤマブキ照明", 45800, 4, 90, 35, EMERGENCY),
    ("F1", "換気扇 パイプ用 φ100", "KS-PF1001", "ハヤテ空調", 9800, 12, 80, 45, OTHER),
    ("F2", "電気温水器 貯湯式20L", "KS-WH2011", "ハヤテ空調", 98000, 1100, 100, 50, OTHER),
    ("F3", "自動ドア制御盤", "AD-CP3000", "コハク設備", 160000, 300, 85, 55, OTHER),
    ("F4", "ハンドドライヤー", "KS-HD1000", "ハヤテ空調", 78000, 1000, 95, 50, OTHER),
    ("M1", "空調室外機 5.6kW 三相200V", "HA-OU560", "ハヤテ空調", 420000, 1800, 85, 45, POWER),
    ("M2", "給水ポンプユニット 1.5kW", "KO-WP150", "コハク設備", 380000, 1500, 80, 45, POWER),
    ("M3", "排水ポンプ 0.75kW", "KO-DP075", "コハク設備", 160000, 750, 75, 45, POWER),
    ("M4", "エレベーター制御盤 11kW", "KO-EV110", "コハク設備", 1250000, 11000, 85, 50, POWER),
]
# A fixture this project registered on top of the base entries.
PROJECT_ENTRIES = [
    ("A7", "LEDペンダントライト 会議室用", "VL-PD3007", "ツバメ電機", 42000, 24, 90, 40, LIGHT),
]

PANELS = ["L-1", "L-2", "L-3", "P-1"]
TRS = ["Tr-1 (1φ3W 100kVA)", "Tr-2 (3φ3W 150kVA)"]
PLACES = ["玄関ホール", "事務室", "会議室", "廊下", "便所", "給湯室", "倉庫", "サーバー室", "機械室", "屋上"]
DIVISIONS = ["1F", "2F", "3F", "RF"]

STANDARD_PANELS = ["L-1", "L-2", "P-1"]
STANDARD_TRS = TRS
STANDARD_PLACES = ["事務室", "会議室", "廊下", "便所", "給湯室", "倉庫", "機械室"]
STANDARD_DIVISIONS = ["1F", "2F", "3F"]


def general(value):
    """The general float form: at most 15 significant digits, no trailing zeros."""
    if value == math.floor(value) and abs(value) < 1e15:
        return str(int(value))
    return "%.15g" % value


def round_half_even(value):
    return int(round(value))  # Python rounds halves to the even neighbour


def needs_quotes(text):
    return any(c == '"' or c == ',' or '\x01' <= c <= ' ' for c in text)


def comma_text(cells):
    out = []
    for text in cells:
        if text == "":
            out.append("")
        elif needs_quotes(text):
            out.append('"' + text.replace('"', '""') + '"')
        else:
            out.append(text)
    return ",".join(out)


def loaded(cells, columns):
    """A row as the program holds it after reading: every empty cell a single space."""
    cells = list(cells) + [""] * (columns - len(cells))
    return [c if c != "" else " " for c in cells]


def registry_rows(entries):
    rows = [loaded(REGISTRY_HEADERS, 12)]
    for i, (sym, name, model, maker, price, watts, pf, rate, kind) in enumerate(entries, 1):
        rows.append(loaded([str(i), sym, name, model, maker, str(price), str(watts), str(pf), str(rate),
                            general(price * rate / 100), kind], 12))
    return rows


def file_text(registry, pickup, lists):
    lines = [str(len(registry) - 1 + 6), str(len(registry) - 1)]
    lines += [comma_text(r) for r in registry]
    lines.append(str(len(pickup) - 1))
    lines += [comma_text(r) for r in pickup]
    for items in lists:
        lines.append(str(len(items)))
        lines += items
    return "".join(line + "\r\n" for line in lines)


# Suffixes the circuit naming step puts after the joined places.
SUFFIX = {LIGHT: " 照明", OUTLET: " ｺﾝｾﾝﾄ", FCU: " FCU", OA: " OAｺﾝｾﾝﾄ", EMERGENCY: " 非常灯", "動力設備": " 動力"}


def name_circuits(rows):
    """Provisional circuit names (column 29), as the program writes them after each entry:
    the distinct places of a panel's circuit in table order joined by "・", then the
    entry's own load-type suffix. No entry here has a typed name."""
    key = [r[7] + r[3] for r in rows]
    n = len(rows)
    names = [r[2] for r in rows]
    for i in range(n):
        for j in range(i + 1, n):
            if key[j] == key[i] and names[j] == names[i]:
                names[j] = ""
    for i in range(n):
        s = names[i]
        for j in range(i + 1, n):
            if key[j] == key[i]:
                if names[j] != "":
                    s += "・" + names[j]
                names[j] = ""
        names[i] = s
    for a in range(n):
        s = names[a]
        for j in range(a + 1, n):
            if key[j] == key[a]:
                names[j] = s
        names[a] = s + SUFFIX.get(rows[a][5], "")
    for r, name in zip(rows, names):
        r[29] = name


# division, place, panel, circuit, phase, symbol, quantity, remote, remarks
TAKE_OFF = [
    ("1F", "玄関ホール", "L-1", "101", "R-S相", "A4", 6, "", ""),
    ("1F", "玄関ホール", "L-1", "101", "R-S相", "A3", 4, "", ""),
    ("1F", "廊下", "L-1", "101", "R-S相", "A3", 8, "", ""),
    ("1F", "事務室", "L-1", "102", "S-T相", "A1", 18, "R-1", "調光なし"),
    ("1F", "会議室", "L-1", "103", "R-S相", "A7", 4, "R-2", "調光付"),
    ("1F", "会議室", "L-1", "103", "R-S相", "A3", 6, "R-2", ""),
    ("1F", "便所", "L-1", "104", "S-T相", "A5", 4, "", "人感センサー"),
    ("1F", "給湯室", "L-1", "104", "S-T相", "A2", 2, "", ""),
    ("1F", "事務室", "L-1", "105", "R-S相", "B2", 6, "", ""),
    ("1F", "会議室", "L-1", "105", "S-T相", "B2", 3, "", "相違確認"),
    ("1F", "廊下", "L-1", "106", "R-S相", "B1", 4, "", "清掃用"),
    ("1F", "給湯室", "L-1", "107", "R-T相", "F2", 1, "", ""),
    ("1F", "便所", "L-1", "108", "S-T相", "F1", 3, "", ""),
    ("1F", "便所", "L-1", "108", "S-T相", "F4", 1, "", ""),
    ("1F", "玄関ホール", "L-1", "109", "R-S相", "F3", 1, "", "自動ドア"),
    ("1F", "事務室", "L-1", "110", "R-S相", "D1", 8, "", ""),
    ("1F", "事務室", "L-1", "111", "S-T相", "D2", 4, "", ""),
    ("1F", "事務室", "L-1", "112", "R-T相", "C2", 3, "", ""),
    ("1F", "会議室", "L-1", "113", "R-S相", "C1", 2, "", ""),
    ("1F", "廊下", "L-1", "114", "R-S相", "E1", 6, "", ""),
    ("1F", "玄関ホール", "L-1", "114", "R-S相", "E3", 2, "", "避難口"),
    ("1F", "事務室", "L-1", "115", "R-T相", "B4", 2, "", ""),
    ("2F", "事務室", "L-2", "101", "R-S相", "A1", 24, "R-3", ""),
    ("2F", "廊下", "L-2", "102", "S-T相", "A3", 10, "", ""),
    ("2F", "会議室", "L-2", "103", "R-S相", "A2", 6, "R-4", ""),
    ("2F", "倉庫", "L-2", "104", "S-T相", "A2", 2, "", ""),
    ("2F", "便所", "L-2", "104", "S-T相", "A5", 4, "", "人感センサー"),
    ("2F", "事務室", "L-2", "105", "R-S相", "B2", 8, "", ""),
    ("2F", "会議室", "L-2", "106", "S-T相", "B2", 4, "", ""),
    ("2F", "倉庫", "L-2", "106", "S-T相", "B1", 2, "", ""),
    ("2F", "便所", "L-2", "107", "R-S相", "F1", 3, "", ""),
    ("2F", "便所", "L-2", "107", "R-S相", "F4", 1, "", ""),
    ("2F", "事務室", "L-2", "108", "R-S相", "D1", 12, "", ""),
    ("2F", "事務室", "L-2", "109", "S-T相", "D2", 6, "", ""),
    ("2F", "事務室", "L-2", "110", "R-T相", "C2", 4, "", ""),
    ("2F", "会議室", "L-2", "111", "R-S相", "C1", 2, "", ""),
    ("2F", "廊下", "L-2", "112", "S-T相", "E1", 8, "", ""),
    ("2F", "事務室", "L-2", "112", "S-T相", "E2", 4, "", ""),
    ("2F", "廊下", "L-2", "112", "S-T相", "E3", 2, "", "通路誘導"),
    ("2F", "給湯室", "L-2", "113", "R-T相", "F2", 1, "", ""),
    ("3F", "事務室", "L-3", "101", "R-S相", "A1", 20, "R-5", ""),
    ("3F", "廊下", "L-3", "102", "S-T相", "A3", 8, "", ""),
    ("3F", "サーバー室", "L-3", "103", "R-S相", "A1", 6, "", "常時点灯"),
    ("3F", "便所", "L-3", "104", "S-T相", "A5", 4, "", ""),
    ("3F", "事務室", "L-3", "105", "R-S相", "B2", 6, "", ""),
    ("3F", "廊下", "L-3", "105", "R-S相", "B1", 2, "", ""),
    ("3F", "サーバー室", "L-3", "106", "R-T相", "D3", 4, "", "専用回路"),
    ("3F", "サーバー室", "L-3", "107", "R-T相", "D3", 4, "", "専用回路"),
    ("3F", "事務室", "L-3", "108", "R-S相", "D1", 10, "", ""),
    ("3F", "事務室", "L-3", "109", "S-T相", "D2", 5, "", ""),
    ("3F", "事務室", "L-3", "110", "R-T相", "C2", 4, "", ""),
    ("3F", "サーバー室", "L-3", "111", "R-T相", "B4", 2, "", "空調用"),
    ("3F", "廊下", "L-3", "112", "R-S相", "E1", 6, "", ""),
    ("3F", "事務室", "L-3", "112", "R-S相", "E2", 3, "", ""),
    ("3F", "便所", "L-3", "113", "S-T相", "F1", 3, "", ""),
    ("RF", "屋上", "L-3", "114", "R-S相", "A6", 2, "", "屋上看板照明"),
    ("RF", "屋上", "L-3", "115", "R-S相", "B3", 2, "", ""),
    ("RF", "屋上", "P-1", "1", "UVW相", "M1", 2, "", "1F・2F系統"),
    ("RF", "屋上", "P-1", "2", "UVW相", "M1", 1, "", "3F系統"),
    ("1F", "機械室", "P-1", "3", "UVW相", "M2", 1, "", ""),
    ("1F", "機械室", "P-1", "4", "UVW相", "M3", 2, "", "交互運転"),
    ("1F", "機械室", "P-1", "5", "UVW相", "M4", 1, "", "乗用 9人乗"),
    ("1F", "機械室", "P-1", "6", "R-T相", "F1", 2, "", "機械室換気"),
]

ORDER_DATES = {"1F": ("2026/04/06", "2026/05/18"), "2F": ("2026/04/13", "2026/05/25"),
               "3F": ("2026/04/20", "2026/06/01"), "RF": ("2026/04/20", "2026/06/08")}


def pickup_rows(registry):
    by_symbol = {row[1]: row for row in registry[1:]}
    rows = []
    for n, (div, place, panel, circuit, phase, sym, qty, remote, remarks) in enumerate(TAKE_OFF, 1):
        reg = by_symbol[sym]
        three_phase = phase == "UVW相"
        kind = "動力設備" if three_phase else reg[10]
        voltage = "200" if three_phase or phase == "R-T相" else "100"
        tr = TRS[1] if panel == "P-1" else TRS[0]
        price, rate = float(reg[5]), float(reg[8])
        watts, pf = float(reg[6]), float(reg[7])
        u = price * rate / 100
        ordered, delivered = ORDER_DATES[div]
        row = [""] * 41
        row[0:9] = [str(n), div, place, circuit, phase, kind, voltage, panel, sym]
        row[9:12] = reg[2:5]
        row[12] = str(qty)
        row[13:17] = reg[5:9]
        row[17] = general(u)
        row[18] = general(u * qty)
        row[19] = general(round_half_even(qty * watts / pf * 100))
        row[20] = tr
        row[21] = str(len(TRS) - 1 - TRS[::-1].index(tr))
        row[22] = str(len(PANELS) - 1 - PANELS[::-1].index(panel))
        row[23] = str(len(PLACES) - 1 - PLACES[::-1].index(place))
        row[24], row[25] = ordered, delivered
        row[26] = reg[0]
        row[27] = remote
        row[31] = remarks
        row[40] = str(n)
        rows.append(row)
    name_circuits(rows)
    return [loaded(PICKUP_HEADERS, 41)] + [loaded(r, 41) for r in rows]


def write(path, text):
    with open(os.path.join(ROOT, path), "wb") as f:
        f.write(text.encode("cp932"))


def main():
    standard = registry_rows(BASE_ENTRIES)
    write("data/KIJYUNDATA.qmr", file_text(standard, [loaded(PICKUP_HEADERS, 41)],
                                           [STANDARD_PANELS, STANDARD_TRS, STANDARD_PLACES, STANDARD_DIVISIONS]))
    project = registry_rows(BASE_ENTRIES + PROJECT_ENTRIES)
    write("examples/sample.kdt", file_text(project, pickup_rows(project), [PANELS, TRS, PLACES, DIVISIONS]))


if __name__ == "__main__":
    main()

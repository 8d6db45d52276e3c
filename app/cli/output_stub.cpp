#include "cli/cli.h"

namespace vantrel::cli {
// Placeholder bodies until the workbook and clipboard land.
int cmdExport(const Args&) { return fail("export is not available yet"); }
int cmdCopy(const Args&) { return fail("copy is not available yet"); }
}  // namespace vantrel::cli

#pragma once

namespace vantrel {
class Workspace;
namespace entry {

// The load input form (TForm4) without widgets: its fields, kept between openings.
class Form4Model {
public:
    // Created in window order at start-up; sets the pick lists the form starts with.
    explicit Form4Model(Workspace& ws);

private:
    Workspace& ws_;
};

}  // namespace entry
}  // namespace vantrel

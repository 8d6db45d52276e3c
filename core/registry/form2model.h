#pragma once

namespace vantrel {
class Workspace;
namespace registry {

// The fixture registration form (TForm2) and its keypad (TForm3) without widgets.
class Form2Model {
public:
    explicit Form2Model(Workspace& ws) : ws_(ws) {}

private:
    Workspace& ws_;
};

}  // namespace registry
}  // namespace vantrel

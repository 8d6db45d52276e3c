#include "window/workspace.h"

#include "entry/form4model.h"
#include "registry/form2model.h"

namespace vantrel {

Workspace::Workspace() = default;

Workspace::~Workspace() = default;

registry::Form2Model& Workspace::makeForm2() {
    ownedForm2_ = std::make_unique<registry::Form2Model>(*this);
    form2 = ownedForm2_.get();
    return *form2;
}

entry::Form4Model& Workspace::makeForm4() {
    ownedForm4_ = std::make_unique<entry::Form4Model>(*this);
    form4 = ownedForm4_.get();
    return *form4;
}

}  // namespace vantrel

#include "window/workspace.h"

#include "entry/entryformmodel.h"
#include "registry/fixtureformmodel.h"

namespace vantrel {

Workspace::Workspace() = default;

Workspace::~Workspace() = default;

registry::FixtureFormModel& Workspace::makeForm2() {
    ownedForm2_ = std::make_unique<registry::FixtureFormModel>(*this);
    fixtureForm = ownedForm2_.get();
    return *fixtureForm;
}

entry::EntryFormModel& Workspace::makeForm4() {
    ownedForm4_ = std::make_unique<entry::EntryFormModel>(*this);
    entryForm = ownedForm4_.get();
    return *entryForm;
}

}  // namespace vantrel

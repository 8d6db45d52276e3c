/*
 * Creates the two form models the Workspace owns through unique_ptr and reaches through its plain
 * pointers; calling a make function again replaces the model and repoints the pointer.
 */
#include "window/workspace.h"

#include "entry/entryformmodel.h"
#include "registry/fixtureformmodel.h"

namespace vantrel {

Workspace::Workspace() = default;

Workspace::~Workspace() = default;

registry::FixtureFormModel& Workspace::makeFixtureForm() {
    ownedFixtureForm_ = std::make_unique<registry::FixtureFormModel>(*this);
    fixtureForm = ownedFixtureForm_.get();
    return *fixtureForm;
}

entry::EntryFormModel& Workspace::makeEntryForm() {
    ownedEntryForm_ = std::make_unique<entry::EntryFormModel>(*this);
    entryForm = ownedEntryForm_.get();
    return *entryForm;
}

}  // namespace vantrel

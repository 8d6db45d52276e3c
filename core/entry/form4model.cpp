/*
 * Defines the load input form model's constructor, which stores the workspace reference and does
 * nothing else.
 */
#include "entry/form4model.h"

#include "window/workspace.h"

namespace vantrel::entry {
Form4Model::Form4Model(Workspace& ws) : ws_(ws) {}
}  // namespace vantrel::entry

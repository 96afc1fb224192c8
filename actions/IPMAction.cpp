/*
 * Forwards the nested-list work of actions to CPMActionHandler, adding the depth and creation
 * function that reading needs.
 */
#include "actions/IPMAction.h"

#include "actions/CPMActionHandler.h"

namespace prismora
{

void IPMAction::readNestedList(CVexelDeserializer* reader, CPMActionHandler*& list) const
{
	// An action at depth 0 reads its nested list at depth 1. setListContext has to come first, or
	// the constructor's depth 0 and null function are passed on.
	CPMActionHandler::readListField(reader, list, ListDepth + 1, CreateFunction);
}

void IPMAction::writeNestedList(CVexelSerializer* writer, const IPMActionHandler* list)
{
	CPMActionHandler::writeListField(writer, list);
}

void IPMAction::serializeNestedList(irr::io::IAttributes* out, const irr::c8* name, const IPMActionHandler* list,
	const irr::io::SAttributeReadWriteOptions* options)
{
	CPMActionHandler::writeListAttribute(out, name, list, options);
}

bool IPMAction::deserializeNestedList(irr::io::IAttributes* in, const irr::c8* name, CPMActionHandler*& list) const
{
	return CPMActionHandler::readListAttribute(in, name, list, ListDepth + 1, CreateFunction);
}

CPMActionHandler* IPMAction::cloneNestedList(const CPMActionHandler* list)
{
	return list ? list->clone() : 0;
}

} // namespace prismora

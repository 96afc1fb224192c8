/*
 * Gives concrete actions one way to handle nested action lists and to report to the trace. The
 * list helpers forward to CPMActionHandler. The two that read pass on this action's CreateFunction
 * and ListDepth + 1, so setListContext has to run before them.
 */
#include "actions/IPMAction.h"

#include "actions/CPMActionHandler.h"
#include "engine/CTraceText.h"
#include "engine/CWrenfoldServices.h"

namespace prismora
{

void IPMAction::reportResult(ITraceSink::E_TRACE_RESULT result)
{
	if (ITraceSink* trace = CWrenfoldServices::getTraceSink())
		trace->setActionResult(result);
}

irr::core::stringc IPMAction::describeNamed(const irr::c8* kind, const irr::core::stringc& name)
{
	return irr::core::stringc(kind) + " " + CTraceText::quote(name.c_str());
}

void IPMAction::readNestedList(CVexelDeserializer* reader, CPMActionHandler*& list) const
{
	// For an action in a behavior's own list ListDepth is 0, so its nested list is read at depth
	// 1.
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

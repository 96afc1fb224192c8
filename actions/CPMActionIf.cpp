/*
 * Compares a named variable with an operand and runs a nested action list when the comparison
 * holds. execute fetches both variables, passes them to compare, releases them, and only then
 * starts the list. The operand comes from CPMActionSetOrChangeAVariable, so ValueType and Value
 * are read by the same rules as in that action. The settings travel either as named attributes or
 * as a binary record whose fields have a fixed order.
 */
#include "actions/CPMActionIf.h"

#include "actions/CPMActionHandler.h"
#include "actions/CPMActionLiterals.h"
#include "actions/CPMActionSetOrChangeAVariable.h"
#include "actions/IPMVariable.h"
#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CWrenfoldServices.h"
#include "engine/IPMControlInterface.h"

#include <cmath>

using namespace irr;

namespace prismora
{

// The order follows E_COMPARISON, because the attribute code uses Comparison as an index here.
// Records store the number, so a reordering would give saved actions another label.
const c8* const CPMActionIf::ComparisonNames[] = { "Is equal to (=)", "Is not equal to (<>)", "Is bigger than (>)",
	"Is smaller than (<)", 0 };

CPMActionIf::CPMActionIf() : Comparison(COMPARE_EQUAL), ValueType(0), Value("1"), List(0) {}

// The nested list goes through cloneNestedList instead of a pointer copy, because each action's
// destructor drops its own List.
CPMActionIf::CPMActionIf(const CPMActionIf& other)
	: IPMAction(other), VariableName(other.VariableName), Comparison(other.Comparison), ValueType(other.ValueType),
	  Value(other.Value), List(cloneNestedList(other.List))
{
}

CPMActionIf::~CPMActionIf()
{
	if (List)
		List->drop();
}

IPMAction* CPMActionIf::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionIf();
}

s32 CPMActionIf::getType() const
{
	return PM_ACTION_IF;
}

void CPMActionIf::setList(CPMActionHandler* list)
{
	// The new list is grabbed before the old one is dropped, so setting the list already held does
	// not free it.
	if (list)
		list->grab();
	if (List)
		List->drop();
	List = list;
}

bool CPMActionIf::compare(IPMVariable* v, IPMVariable* operand, s32 comparison)
{
	if (!v || !operand)
		return false;
	switch (comparison)
	{
	case COMPARE_EQUAL:
	case COMPARE_NOT_EQUAL:
	{
		bool equal;
		// Text is compared only when both sides are strings; a mixed pair is compared as numbers.
		// The tolerance is absolute: 2 and 2.5 differ by 0.5 and are unequal.
		if (v->isString() && operand->isString())
			equal = core::stringc(v->getValueAsString()) == operand->getValueAsString();
		else
			equal = std::fabs(v->getValueAsFloat() - operand->getValueAsFloat()) <= 0.000001f;
		return comparison == COMPARE_EQUAL ? equal : !equal;
	}
	// Ordering always uses the float values, even for two strings, and applies no tolerance.
	case COMPARE_BIGGER:
		return v->getValueAsFloat() > operand->getValueAsFloat();
	case COMPARE_SMALLER:
		return v->getValueAsFloat() < operand->getValueAsFloat();
	default:
		return false;
	}
}

core::stringc CPMActionIf::describeTarget(scene::ISceneManager* sceneManager) const
{
	return describeNamed("variable", VariableName);
}

void CPMActionIf::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	CWrenfoldServices* services = CWrenfoldServices::getInstance();
	IPMControlInterface* control = services ? services->getControlInterface() : 0;
	if (!control || VariableName.size() == 0)
		return;
	IPMVariable* v = control->getVariable(VariableName.c_str(), true);
	if (!v)
		return;
	IPMVariable* operand = CPMActionSetOrChangeAVariable::getOperand(control, ValueType, Value);
	// Without an operand there is nothing to compare: the trace is told, and the variable fetched
	// above is still released.
	if (!operand)
	{
		reportResult(ITraceSink::ETR_NO_SUCH_VARIABLE);
		v->drop();
		return;
	}
	const bool result = compare(v, operand, Comparison);
	v->drop();
	operand->drop();
	if (result && List)
	{
		// The list may delete or replace this action's owner; keep both alive until it returns.
		CPMActionHandler* list = List;
		// The local pointer is used for both grab and drop, since List may be replaced while the
		// list runs.
		list->grab();
		grab();
		list->execute(currentNode, sceneManager);
		list->drop();
		// Comes last because it may delete this action; no member is used after it.
		drop();
	}
}

void CPMActionIf::serializeAttributes(io::IAttributes* out, scene::ISceneManager*,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addString("VariableName", VariableName.c_str());
	out->addEnum("If", CPMActionLiterals::get(ComparisonNames, Comparison), ComparisonNames);
	out->addEnum("ValueType", CPMActionLiterals::get(CPMActionSetOrChangeAVariable::ValueTypeNames, ValueType),
		CPMActionSetOrChangeAVariable::ValueTypeNames);
	out->addString("Value", Value.c_str());
	serializeNestedList(out, "Action", List, options);
}

void CPMActionIf::deserializeAttributes(io::IAttributes* in, scene::ISceneManager*, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (in->existsAttribute("VariableName"))
		VariableName = in->getAttributeAsString("VariableName");
	// A text that matches no literal leaves the current comparison in place, as find returns its
	// fallback.
	if (in->existsAttribute("If"))
		Comparison = CPMActionLiterals::find(in->getAttributeAsEnumeration("If"), ComparisonNames, Comparison);
	if (in->existsAttribute("ValueType"))
		ValueType = CPMActionLiterals::find(
			in->getAttributeAsEnumeration("ValueType"), CPMActionSetOrChangeAVariable::ValueTypeNames, ValueType);
	if (in->existsAttribute("Value"))
		Value = in->getAttributeAsString("Value");
	deserializeNestedList(in, "Action", List);
}

void CPMActionIf::writeData(CVexelSerializer* writer) const
{
	// A fixed 0 opens the record; readData reads it and throws it away, so it must stay for the
	// later fields to line up.
	writer->writeInt(0);
	writer->writeString(VariableName);
	writer->writeInt(Comparison);
	writer->writeInt(ValueType);
	writer->writeString(Value);
	writeNestedList(writer, List);
}

void CPMActionIf::readData(CVexelDeserializer* reader)
{
	reader->readInt();
	reader->readString(VariableName);
	// Taken as stored, without a range check; compare answers false for a number it does not know,
	// so the list then does not run.
	Comparison = reader->readInt();
	ValueType = reader->readInt();
	reader->readString(Value);
	readNestedList(reader, List);
}

} // namespace prismora

/*
 * Changes a named variable by combining it with an operand, which is either literal text or
 * another variable, and passes the result back to the player's control interface. Execution
 * fetches the target, obtains the operand through getOperand, lets applyOperation alter the target
 * and then submits it with setVariable. Both variables are reference counted and are dropped on
 * the way out. The two static helpers use no member state, so they work on whatever values they
 * are given.
 */
#include "actions/CPMActionSetOrChangeAVariable.h"

#include "actions/CPMActionLiterals.h"
#include "actions/CVexelVariable.h"
#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CWrenfoldServices.h"
#include "engine/IPMControlInterface.h"

using namespace irr;

namespace prismora
{

// The order has to agree with the OP_ values, because these tables translate between number and
// name in both directions. The texts are also what attribute reading is matched against, so
// changing one affects stored attributes.
const c8* const CPMActionSetOrChangeAVariable::OperationNames[] = { "Set (=)", "Add (+)", "Substract (-)",
	"Divide (/)", "Divide integer ((int)/)", "Multiply (*)", "Multiply integer ((int)*)", 0 };
const c8* const CPMActionSetOrChangeAVariable::ValueTypeNames[] = { "Value", "Variable", 0 };


CPMActionSetOrChangeAVariable::CPMActionSetOrChangeAVariable()
	: Operation(OP_SET), ValueType(VALUE_LITERAL), Value("0")
{
}

IPMAction* CPMActionSetOrChangeAVariable::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionSetOrChangeAVariable();
}

s32 CPMActionSetOrChangeAVariable::getType() const
{
	return PM_ACTION_SET_OR_CHANGE_A_VARIABLE;
}

// The caller must drop a non-null result in both cases: a literal is a new object, and execute
// drops a looked-up variable in the same way. Null means that the variable or the control
// interface is missing.
IPMVariable* CPMActionSetOrChangeAVariable::getOperand(
	IPMControlInterface* control, s32 valueType, const core::stringc& value)
{
	if (valueType == VALUE_VARIABLE)
		return control ? control->getVariable(value.c_str(), false) : 0;
	CVexelVariable* literal = new CVexelVariable();
	literal->setValueAsString(value.c_str());
	return literal;
}

void CPMActionSetOrChangeAVariable::applyOperation(IPMVariable* v, IPMVariable* operand, s32 operation)
{
	if (!v || !operand)
		return;
	// Both values are read before anything is written, so a variable can be its own operand: 3
	// added to itself gives 6. Arithmetic runs in f32, where whole numbers above 16777216 are no
	// longer all exact; OP_SET passes the operand itself and does not use these copies.
	const f32 a = v->getValueAsFloat();
	const f32 b = operand->getValueAsFloat();
	switch (operation)
	{
	case OP_SET:
		v->setValue(operand);
		break;
	case OP_ADD:
		v->setValueAsFloat(a + b);
		break;
	case OP_SUBTRACT:
		v->setValueAsFloat(a - b);
		break;
	case OP_DIVIDE:
		// Division by zero yields 0 instead of infinity or NaN; 7 divided by 2 gives 3.5.
		v->setValueAsFloat(b == 0.f ? 0.f : a / b);
		break;
	case OP_DIVIDE_INTEGER:
		// Large quotients clamp to the s32 range instead of overflowing the conversion.
		v->setValueAsInt(b == 0.f ? 0 : CVexelVariable::floatToInt(a / b));
		break;
	case OP_MULTIPLY:
		v->setValueAsFloat(a * b);
		break;
	case OP_MULTIPLY_INTEGER:
		// The product is converted, not the factors: 2.5 times 4 is stored as 10, whereas
		// converting 2.5 first would lose its fraction.
		v->setValueAsInt(CVexelVariable::floatToInt(a * b));
		break;
	// An operation number outside the list, which a payload may contain, leaves the variable as it
	// was.
	default:
		break;
	}
}

core::stringc CPMActionSetOrChangeAVariable::describeTarget(scene::ISceneManager* sceneManager) const
{
	return describeNamed("variable", VariableName);
}

void CPMActionSetOrChangeAVariable::execute(scene::ISceneNode*, scene::ISceneManager*)
{
	CWrenfoldServices* services = CWrenfoldServices::getInstance();
	IPMControlInterface* control = services ? services->getControlInterface() : 0;
	if (!control || VariableName.size() == 0)
		return;
	IPMVariable* v = control->getVariable(VariableName.c_str(), true);
	if (!v)
		return;
	IPMVariable* operand = getOperand(control, ValueType, Value);
	if (!operand)
	{
		reportResult(ITraceSink::ETR_NO_SUCH_VARIABLE);
		// The target was already fetched, so its reference has to be released on this early exit
		// too.
		v->drop();
		return;
	}
	ITraceSink* trace = CWrenfoldServices::getTraceSink();
	// The old text is copied before applyOperation, since afterwards the variable gives only the
	// new value. Without a trace sink the copy is skipped.
	const core::stringc oldValue = trace ? core::stringc(v->getValueAsString()) : core::stringc();
	applyOperation(v, operand, Operation);
	if (trace)
		trace->traceVariableChange(v->getName(), oldValue.c_str(), v->getValueAsString());
	// Submitted only after the change, and before the drop, while this method still holds its
	// reference.
	control->setVariable(v);
	v->drop();
	operand->drop();
}

void CPMActionSetOrChangeAVariable::serializeAttributes(
	io::IAttributes* out, scene::ISceneManager*, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addString("VariableName", VariableName.c_str());
	out->addEnum("Operation", CPMActionLiterals::get(OperationNames, Operation), OperationNames);
	out->addEnum("ValueType", CPMActionLiterals::get(ValueTypeNames, ValueType), ValueTypeNames);
	out->addString("Value", Value.c_str());
}

void CPMActionSetOrChangeAVariable::deserializeAttributes(
	io::IAttributes* in, scene::ISceneManager*, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (in->existsAttribute("VariableName"))
		VariableName = in->getAttributeAsString("VariableName");
	if (in->existsAttribute("Operation"))
		Operation = CPMActionLiterals::find(in->getAttributeAsEnumeration("Operation"), OperationNames, Operation);
	if (in->existsAttribute("ValueType"))
		ValueType = CPMActionLiterals::find(in->getAttributeAsEnumeration("ValueType"), ValueTypeNames, ValueType);
	if (in->existsAttribute("Value"))
		Value = in->getAttributeAsString("Value");
}

void CPMActionSetOrChangeAVariable::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(0);
	writer->writeString(VariableName);
	writer->writeInt(Operation);
	writer->writeInt(ValueType);
	writer->writeString(Value);
}

void CPMActionSetOrChangeAVariable::readData(CVexelDeserializer* reader)
{
	// Skips the leading 0 from writeData. Operation and ValueType are taken without a range check;
	// applyOperation ignores unknown operations, and getOperand treats any type other than
	// VALUE_VARIABLE as a literal.
	reader->readInt();
	reader->readString(VariableName);
	Operation = reader->readInt();
	ValueType = reader->readInt();
	reader->readString(Value);
}

} // namespace prismora

#ifndef PRISMORA_C_PM_ACTION_SET_OR_CHANGE_A_VARIABLE_H
#define PRISMORA_C_PM_ACTION_SET_OR_CHANGE_A_VARIABLE_H

#include "actions/IPMAction.h"

namespace prismora
{

class IPMControlInterface;
class ISoundEngine;
class IPMVariable;

//! Sets a player variable, or changes it by arithmetic with a literal or another variable.
class CPMActionSetOrChangeAVariable : public IPMAction
{
public:
	enum E_OPERATION
	{
		OP_SET = 0,
		OP_ADD = 1,
		OP_SUBTRACT = 2,
		OP_DIVIDE = 3,
		OP_DIVIDE_INTEGER = 4,
		OP_MULTIPLY = 5,
		OP_MULTIPLY_INTEGER = 6
	};
	enum E_VALUE_TYPE
	{
		VALUE_LITERAL = 0,
		VALUE_VARIABLE = 1
	};

	CPMActionSetOrChangeAVariable();

	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionSetOrChangeAVariable(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	//! What the trace names as the target.
	irr::core::stringc describeTarget(irr::scene::ISceneManager* sceneManager) const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	//! The right-hand operand shared with If: the variable named by value (not created; 0 when it does
	//! not exist) for VALUE_VARIABLE, else a new string variable holding the literal. The caller drops it.
	static IPMVariable* getOperand(IPMControlInterface* control, irr::s32 valueType, const irr::core::stringc& value);
	//! Applies an operation to v; an unknown operation leaves v unchanged.
	static void applyOperation(IPMVariable* v, IPMVariable* operand, irr::s32 operation);

	//! Editor literals, 0-terminated, in id order.
	static const irr::c8* const OperationNames[];
	static const irr::c8* const ValueTypeNames[];

	irr::core::stringc VariableName;
	irr::s32 Operation;
	irr::s32 ValueType;
	irr::core::stringc Value;
};

} // namespace prismora

#endif

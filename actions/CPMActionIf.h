#ifndef PRISMORA_C_PM_ACTION_IF_H
#define PRISMORA_C_PM_ACTION_IF_H

#include "actions/IPMAction.h"

namespace prismora
{

class ISoundEngine;

class IPMVariable;

//! Runs a nested list when a player variable compares true with a literal or another variable.
class CPMActionIf : public IPMAction
{
public:
	enum E_COMPARISON
	{
		COMPARE_EQUAL = 0,
		COMPARE_NOT_EQUAL = 1,
		COMPARE_BIGGER = 2,
		COMPARE_SMALLER = 3
	};

	CPMActionIf();
	CPMActionIf(const CPMActionIf& other);
	~CPMActionIf() override;

	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionIf(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	//! What the trace names as the target.
	irr::core::stringc describeTarget(irr::scene::ISceneManager* sceneManager) const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	//! The comparison result; an unknown comparison is false.
	static bool compare(IPMVariable* v, IPMVariable* operand, irr::s32 comparison);

	//! The nested list (not grabbed), or 0.
	CPMActionHandler* getList() const { return List; }
	//! Takes over a list (grabbed); 0 removes it.
	void setList(CPMActionHandler* list);

	static const irr::c8* const ComparisonNames[];

	irr::core::stringc VariableName;
	irr::s32 Comparison;
	irr::s32 ValueType;
	irr::core::stringc Value;

private:
	CPMActionHandler* List;
};

} // namespace prismora

#endif

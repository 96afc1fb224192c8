#ifndef PRISMORA_C_PM_ACTION_DO_IN_THE_FUTURE_H
#define PRISMORA_C_PM_ACTION_DO_IN_THE_FUTURE_H

#include "actions/CPMActionMakeSceneNodeInvisible.h"

namespace prismora
{

//! Action 21: despite its name it hides, shows or toggles a node exactly like action 0, with the same
//! payload and attributes; only the type id differs.
class CPMActionDoInTheFuture : public CPMActionMakeSceneNodeInvisible
{
public:
	CPMActionDoInTheFuture() {}

	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionDoInTheFuture(*this); }
};

} // namespace prismora

#endif

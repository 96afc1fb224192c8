#ifndef PRISMORA_C_PM_ACTION_SET_SCENE_NODE_ANIMATION_H
#define PRISMORA_C_PM_ACTION_SET_SCENE_NODE_ANIMATION_H

#include "actions/IPMAction.h"
#include "actions/SPMTargetNodeReference.h"

namespace prismora
{

class ISoundEngine;

//! Plays a named animation range of a skinned animated mesh node (action 9).
class CPMActionSetSceneNodeAnimation : public IPMAction
{
public:
	CPMActionSetSceneNodeAnimation() : Loop(false), AnimationName("All") {}

	//! Creation row of the action table.
	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionSetSceneNodeAnimation(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	//! What the trace names as the target.
	irr::core::stringc describeTarget(irr::scene::ISceneManager* sceneManager) const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	//! Plays a range, "All" or "None" (names in any case) on a skinned animated mesh node; other nodes and
	//! other names are left alone. The loop mode is set only with changeLoopMode (scripts keep it).
	static void playAnimation(irr::scene::ISceneNode* node, irr::scene::ISceneManager* sceneManager,
		const irr::core::stringc& name, bool changeLoopMode, bool loop);

	SPMTargetNodeReference Target;
	bool Loop;
	//! A range name, or "All" / "None" (any case).
	irr::core::stringc AnimationName;
};

} // namespace prismora

#endif

#ifndef PRISMORA_C_VEXEL_ANIMATOR_ON_FIRST_FRAME_H
#define PRISMORA_C_VEXEL_ANIMATOR_ON_FIRST_FRAME_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"

#include <irrlicht.h>

namespace prismora
{

class CPMActionHandler;

//! Runs its list at its first frame (behavior 116), at most once per behavior instance.
/** In a scene reloaded by the reload action ("IRR_Reloaded") it runs only with AlsoOnReload. In the editor
it only marks itself done. */
class CVexelAnimatorOnFirstFrame : public irr::scene::ISceneNodeAnimator, public IVexelBehavior
{
public:
	//! Not grabbed.
	explicit CVexelAnimatorOnFirstFrame(irr::scene::ISceneManager* manager);
	~CVexelAnimatorOnFirstFrame() override;

	//! Creation row of the behavior factory: not on reload, no list.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	bool getAlsoOnReload() const { return AlsoOnReload; }
	void setAlsoOnReload(bool also) { AlsoOnReload = also; }
	CPMActionHandler* getAction() const { return Action; }
	//! Takes the list (grabbed; the old one dropped); 0 removes it.
	void setAction(CPMActionHandler* list);
	bool isDone() const { return Done; }

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! AlsoOnReload and a clone of the list, for the new scene manager (this one when 0); not done.
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_ON_FIRST_FRAME);
	}
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! A payload too short for the fixed fields keeps them; the list field is read as it stands.
	void readData(CVexelDeserializer* reader) override;

	// findActionByType stays the default (0): the list runs once at start and holds nothing to look up.

private:
	irr::scene::ISceneManager* SceneManager;
	bool AlsoOnReload;
	CPMActionHandler* Action;
	bool Done;
};

} // namespace prismora

#endif

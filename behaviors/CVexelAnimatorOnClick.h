#ifndef PRISMORA_C_VEXEL_ANIMATOR_ON_CLICK_H
#define PRISMORA_C_VEXEL_ANIMATOR_ON_CLICK_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"
#include "behaviors/IVexelWorldUser.h"

#include <irrlicht.h>

namespace prismora
{

class CPMActionHandler;

//! Runs its action list when the user clicks on its node (behavior 107).
/** A left-button release is recorded in OnEvent (as a registered receiver, never consuming the event)
and tested in the next animateNode, so actions run inside the frame's animation pass. The click counts
when the node is visible, the pick ray hits its box (or triangles) and, with NoClickWhenOccluded, no world
geometry lies in front. A click older than 1500 ms when the frame comes never fires. */
class CVexelAnimatorOnClick : public irr::scene::ISceneNodeAnimator, public IVexelBehavior, public IVexelWorldUser
{
public:
	//! Neither is grabbed. Registers at once when both are given.
	explicit CVexelAnimatorOnClick(irr::scene::ISceneManager* manager, irr::scene::ISceneNode* node = 0);
	~CVexelAnimatorOnClick() override;

	//! Creation row of the behavior factory: triangle test, occlusion checked, no list.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	bool getBoundingBoxTestOnly() const { return BoundingBoxTestOnly; }
	void setBoundingBoxTestOnly(bool only) { BoundingBoxTestOnly = only; }
	bool getNoClickWhenOccluded() const { return NoClickWhenOccluded; }
	void setNoClickWhenOccluded(bool noClick) { NoClickWhenOccluded = noClick; }
	//! The list run on a click (not grabbed for the caller), or 0.
	CPMActionHandler* getAction() const { return Action; }
	//! Takes the list (grabbed; the old one dropped); 0 removes it.
	void setAction(CPMActionHandler* list);

	irr::scene::ISceneNode* getNode() const { return Node; }
	//! Stores the node; registers as receiver for a node and unregisters for 0. Unregistering may free
	//! this behavior when nothing else holds it: touch nothing of it after setNode(0).
	void setNode(irr::scene::ISceneNode* node);
	bool isRegistered() const { return Registered; }
	irr::scene::ISceneManager* getSceneManager() const { return SceneManager; }

	// IVexelWorldUser
	void setWorld(irr::scene::ITriangleSelector* world) override;
	irr::scene::ITriangleSelector* getWorld() const { return World; }

	//! True when a click at this window point hits the node, by this behavior's flags and world. The
	//! node's visibility is not consulted.
	bool isHitAt(irr::scene::ISceneNode* node, const irr::core::position2di& point) const;
	//! The ray test of the hit test for a world-space ray; outDistance (optional) receives the distance
	//! of the path taken: to the box centre without occlusion checking, else the distance compared with
	//! the world's.
	bool testRay(irr::scene::ISceneNode* node, const irr::core::line3df& ray, bool checkOcclusion,
		irr::f32* outDistance = 0) const;

	//! A pending click, for tests and tools: whether there is one, its real time and its point.
	bool hasPendingClick() const { return ClickPending; }
	irr::u32 getClickTime() const { return ClickTime; }
	const irr::core::position2di& getClickPosition() const { return ClickPosition; }

	// IEventReceiver
	//! Records a left-button release while the behavior has a node; never consumes.
	bool OnEvent(const irr::SEvent& event) override;

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! Flags and a clone of the list, for the new scene manager (this one when 0); no world, no click.
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_ON_CLICK);
	}
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	//! Takes the attributes present.
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! A payload too short for the flags keeps them; the list field is read as it stands.
	void readData(CVexelDeserializer* reader) override;

	// IVexelBehavior
	IPMAction* findActionByType(irr::s32 actionType) const override;

protected:
	//! For derived triggers that poll instead of registering (registers false).
	CVexelAnimatorOnClick(irr::scene::ISceneManager* manager, irr::scene::ISceneNode* node, bool registers);

	//! Distance from the segment's start to its first hit with the world; 1e12 without world or hit.
	irr::f32 getWorldDistance(const irr::core::line3df& segment, irr::scene::ISceneNode* node) const;

	irr::scene::ISceneManager* SceneManager;
	irr::scene::ISceneNode* Node;
	irr::scene::ITriangleSelector* World;
	bool BoundingBoxTestOnly;
	//! Shared with the mouse-over trigger as NoActionWhenOccluded.
	bool NoClickWhenOccluded;
	CPMActionHandler* Action;

private:
	const bool Registers;
	bool Registered;
	bool ClickPending;
	irr::u32 ClickTime;
	irr::core::position2di ClickPosition;
};

} // namespace prismora

#endif

#ifndef PRISMORA_C_VEXEL_ANIMATOR_ON_COLLIDE_H
#define PRISMORA_C_VEXEL_ANIMATOR_ON_COLLIDE_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"

#include <irrlicht.h>

namespace prismora
{

class CPMActionHandler;

//! Proximity trigger (behavior 108): runs its list when the active camera, or a node chosen by id, comes
//! closer than Distance to its node, or moves away again.
/** The list runs with the other node (camera or chosen node) as the current node. The first test compares
against "not near", so an "Enters Radius" trigger that starts inside fires at once. Does nothing in the
editor. */
class CVexelAnimatorOnCollide : public irr::scene::ISceneNodeAnimator, public IVexelBehavior
{
public:
	enum E_TRIGGERED_WHEN
	{
		ETW_ENTERS_RADIUS = 0,
		ETW_LEAVES_RADIUS = 1
	};
	enum E_NEAR_TO_WHAT
	{
		ENTW_ACTIVE_CAMERA = 0,
		ENTW_SCENE_NODE = 1
	};

	//! Not grabbed.
	explicit CVexelAnimatorOnCollide(irr::scene::ISceneManager* manager);
	~CVexelAnimatorOnCollide() override;

	//! Creation row of the behavior factory: camera enters a radius of 10, no list.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	irr::s32 getTriggeredWhen() const { return TriggeredWhen; }
	void setTriggeredWhen(irr::s32 when) { TriggeredWhen = when; }
	irr::s32 getNearToWhat() const { return NearToWhat; }
	void setNearToWhat(irr::s32 what) { NearToWhat = what; }
	irr::f32 getDistance() const { return Distance; }
	void setDistance(irr::f32 distance) { Distance = distance; }
	//! Id of the other node when NearToWhat is ENTW_SCENE_NODE; −1 none.
	irr::s32 getNodeId() const { return NodeId; }
	void setNodeId(irr::s32 id) { NodeId = id; }
	CPMActionHandler* getAction() const { return Action; }
	//! Takes the list (grabbed; the old one dropped); 0 removes it.
	void setAction(CPMActionHandler* list);
	bool wasNear() const { return WasNear; }

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! Only a clone of the list; the other parameters take their defaults and the clone keeps this
	//! behavior's scene manager.
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_ON_COLLIDE);
	}
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	//! Takes the attributes present; a negative distance is stored as its absolute value.
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! A payload too short for the fixed fields keeps them; the list field is read as it stands.
	void readData(CVexelDeserializer* reader) override;

	// IVexelBehavior
	IPMAction* findActionByType(irr::s32 actionType) const override;
	//! The radius as a 16-segment circle in the X-Z plane around the node.
	void drawAnimation(irr::scene::ISceneNode* node, irr::video::IVideoDriver* driver) override;

private:
	irr::scene::ISceneManager* SceneManager;
	irr::scene::ISceneNode* Node;
	irr::s32 TriggeredWhen;
	irr::s32 NearToWhat;
	irr::f32 Distance;
	irr::s32 NodeId;
	CPMActionHandler* Action;
	bool WasNear;
};

} // namespace prismora

#endif

#ifndef PRISMORA_C_VEXEL_2D_MOBILE_INPUT_ANIMATOR_H
#define PRISMORA_C_VEXEL_2D_MOBILE_INPUT_ANIMATOR_H

#include <irrlicht.h>

namespace prismora
{

class CVexel2DMobileInputNode;

//! Turns pointer drags on a mobile input node into key events of the scene.
/** Registered with the scene's receivers as one that sees mouse events before the active camera; it never
consumes an event, but a drag that starts on the control captures the pointer, so that the camera does
not also look with it. Each frame it
posts the key changes through the scene's dispatch, where cameras and keyboard behaviors take them as
real keys. */
class CVexel2DMobileInputAnimator : public irr::scene::ISceneNodeAnimator
{
public:
	//! Arrow key codes and the deflection a key needs.
	static const irr::s32 KEY_LEFT_ARROW = 37;
	static const irr::s32 KEY_UP_ARROW = 38;
	static const irr::s32 KEY_RIGHT_ARROW = 39;
	static const irr::s32 KEY_DOWN_ARROW = 40;

	//! Neither is grabbed. Registers with the scene manager's receivers.
	CVexel2DMobileInputAnimator(CVexel2DMobileInputNode* node, irr::scene::ISceneManager* manager);

	//! The node is going away: from now on the animator touches nothing of it and posts nothing.
	void detachNode() { Node = 0; }
	CVexel2DMobileInputNode* getNode() const { return Node; }

	bool isPressed() const { return Pressed; }
	bool isInside() const { return Inside; }
	//! Last state posted for a key code; false outside 0–255.
	bool getKeyState(irr::s32 code) const;

	// IEventReceiver: only mouse events count, none is consumed.
	bool OnEvent(const irr::SEvent& event) override;

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! Not cloned: a copied node makes its own animator.
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	//! Receives through the registry only, never as a camera animator.
	bool isEventReceiverEnabled() const override { return false; }
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override { return irr::scene::ESNAT_UNKNOWN; }

private:
	//! The node is visible and the point lies in its viewport rectangle, edges included.
	bool isOnControl(irr::s32 x, irr::s32 y) const;
	//! Posts a key event when the state of the code changes; codes outside 0–255 are ignored.
	void setKey(irr::s32 code, bool down);

	CVexel2DMobileInputNode* Node;
	irr::scene::ISceneManager* SceneManager;
	bool Pressed;
	bool Inside;
	bool KeyStates[256];
};

} // namespace prismora

#endif

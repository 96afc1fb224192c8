#ifndef PRISMORA_C_SCENE_MANAGER_EXTENSION_H
#define PRISMORA_C_SCENE_MANAGER_EXTENSION_H

#include <irrlicht.h>

#include <unordered_map>
#include <vector>

namespace prismora
{

class CWorldTriangleSelector;

//! Animator type id of the extension record; outside Irrlicht's own ids and the system's behaviors.
const irr::scene::ESCENE_NODE_ANIMATOR_TYPE PRISMORA_SCENE_EXTENSION_TYPE =
	static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(0x70727378);

//! What a scene manager carries beyond Irrlicht's interface.
/** It rides on the scene manager's root node as an animator, so it lives exactly as long as the scene
manager and is reachable from any ISceneManager* without a table of our own. It holds the background
colour, the overlay pass, the receiver registry with the event dispatch, the delayed deletion queue, the
scene start time, the scene's world selector and the allowance of nodes that clones may add.

Each frame the player calls drawScene() instead of ISceneManager::drawAll(), and hands every input event
to postEvent() instead of ISceneManager::postEventFromUser(). */
class CSceneManagerExtension : public irr::scene::ISceneNodeAnimator
{
public:
	//! The extension of a scene manager, created on first use. 0 only for a null scene manager.
	static CSceneManagerExtension* get(irr::scene::ISceneManager* sceneManager);
	//! The extension if it exists, never creating one.
	static CSceneManagerExtension* find(const irr::scene::ISceneManager* sceneManager);

	//! Processes the whole deletion queue, whatever the due times.
	~CSceneManagerExtension() override;

	//! Clear colour of every frame of this scene.
	irr::video::SColor getBackgroundColor() const { return BackgroundColor; }
	void setBackgroundColor(irr::video::SColor color) { BackgroundColor = color; }

	//! The clock for due times and the start time: the device's timer (grabbed). Without one the
	//! extension only knows the time of the last drawn frame.
	void setTimer(irr::ITimer* timer);
	irr::ITimer* getTimer() const { return Timer; }
	//! Virtual time now, as the extension sees it.
	irr::u32 getTime() const;

	//! Where the scene's nodes report what they refuse to draw or load (grabbed); may be 0.
	void setLogger(irr::ILogger* logger);
	irr::ILogger* getLogger() const { return Logger; }
	//! The logger of the scene manager's extension; 0 without one (no extension is created).
	static irr::ILogger* loggerOf(const irr::scene::ISceneManager* sceneManager);

	//! Draws one frame of the scene: ISceneManager::drawAll, then the overlay pass, then the deletions
	//! that are due. Records the start time at the first frame that has a video driver.
	void drawScene();
	//! True from the start of drawAll to the end of the overlay pass. Nodes must not be removed
	//! then (their behaviors may be on the stack): use removeNode, which defers.
	bool isDrawing() const { return Drawing; }

	//! Virtual time of the first frame drawn with a video driver; 0 before.
	irr::u32 getSceneStartTime() const { return SceneStartTime; }

	//! Called from a node's OnRegisterSceneNode during drawScene: the node is rendered after the whole
	//! scene, in registration order, without culling. Only for this frame; ignored outside drawScene.
	void registerOverlay(irr::scene::ISceneNode* node);

	//! Adds a receiver of input events for a node (grabbed). A receiver already registered keeps its place
	//! and takes the new node and flag.
	/** seesMouseFirst: the receiver is offered every mouse event before the active camera, and what it
	returns is ignored, so it never consumes one; other events reach it in registration order. */
	void registerReceiver(irr::scene::ISceneNodeAnimator* receiver, irr::scene::ISceneNode* node,
		bool seesMouseFirst = false);
	void unregisterReceiver(irr::scene::ISceneNodeAnimator* receiver);
	//! A behavior's node changed: registers the behavior for a node, unregisters it for 0. registered
	//! is set to which first, since unregistering may drop the behavior's last reference (registered may
	//! be a field of it): the caller touches nothing of the behavior after this call.
	void setReceiverNode(irr::scene::ISceneNodeAnimator* receiver, irr::scene::ISceneNode* node, bool& registered);
	//! Unregisters the receivers of the node and of all its descendants.
	void unregisterReceiversOfNode(irr::scene::ISceneNode* node);
	bool isReceiverRegistered(const irr::scene::ISceneNodeAnimator* receiver) const;
	//! Node a receiver was registered for; 0 if none or not registered.
	irr::scene::ISceneNode* getReceiverNode(const irr::scene::ISceneNodeAnimator* receiver) const;

	//! A mouse-first receiver takes the pointer for a drag on its own control: until it releases it, mouse
	//! events skip the active camera (so the drag does not also turn it). Registered receivers still get
	//! them. The event that takes the pointer and the one that releases it skip the camera too. Ends when
	//! the receiver is unregistered or forgotten.
	void capturePointer(irr::scene::ISceneNodeAnimator* receiver);
	void releasePointer(irr::scene::ISceneNodeAnimator* receiver);
	bool isPointerCaptured() const { return PointerCapture != 0; }

	//! Offers an input event until one receiver consumes it; true if one did.
	/** Order: mouse events first to the mouse-first receivers (never consuming); then the active camera's
	animators whose isEventReceiverEnabled() is true, in the camera's order, if the camera's input
	receiving is enabled; then the registered receivers in registration order. No receiver is offered one
	event twice. While the pointer is captured, mouse events pass over the camera. Receivers nobody but the registry holds any more (their node dropped them) are forgotten
	without being offered. */
	bool postEvent(const irr::SEvent& event);

	//! Queues the node (grabbed) to be removed at the end of the first drawScene whose time is later
	//! than now + delayMs. Null and the root are ignored; a node may be queued more than once.
	void addToDeletionQueue(irr::scene::ISceneNode* node, irr::u32 delayMs = 0);
	irr::u32 getDeletionQueueSize() const { return DeletionQueue.size(); }
	//! Removes the node at once, with the clean-up of the queue: its and its descendants' selectors leave
	//! the world selector and their receivers are unregistered. Only safe outside drawing.
	void removeNodeNow(irr::scene::ISceneNode* node);
	//! Removes the node now when not drawing; while drawing hides it and queues it with delay 0.
	void removeNode(irr::scene::ISceneNode* node);
	//! Tells every animator of the subtree that holds nodes by reference to let go of them (removal does
	//! it; so must whoever clears or destroys a scene): a node held by its own behavior is never freed.
	static void releaseNodeReferences(irr::scene::ISceneNode* top);

	//! Asks to add count nodes to the scene by cloning; true, and counted, when the allowance has room.
	/** Triggers on clones and nested lists can clone clones without end within one frame. Clones add at
	most getMaxClonedNodesPerFrame() nodes from one drawScene to the next, and never make the scene
	larger than getMaxSceneNodes() nodes. */
	bool allowClonedNodes(irr::u32 count);
	//! Asks to look at count candidates for a search (game actors looking for targets); true, and
	//! counted, while this frame's allowance has room.
	/** Every actor looks at every other, so a crowd costs the square of its size when all of it searches
	in one frame: searches past the allowance wait for a later frame. A frame always allows at least one
	search, however large the crowd. */
	bool allowSearch(irr::u32 count);
	//! Counts a shot refused by the allowance; returns how many this frame, so the first can be reported.
	irr::u32 countRefusedShot() { return ++RefusedShots; }
	//! Counts visits a search made beyond what it asked for.
	void chargeSearch(irr::u32 count) { SearchedThisFrame += count; }
	//! Search visits allowed from one drawScene to the next. Actors search every 0.5 to 1.5 s, so at 60
	//! frames a second this serves every search of about 1700 actors, far more than a game has; a frame
	//! of it stays under a millisecond natively.
	static constexpr irr::u32 SEARCH_VISITS_PER_FRAME = 50000;
	//! The nodes of the scene that carry an animator of the type, hidden ones too, in the order of a walk
	//! from the root (a node before its children, children in order).
	/** Game actors ask for each other many times a frame. While drawing, one walk serves the whole frame: the
	nodes are held until the frame ends, and clones made during it join through addClonedNodes. Outside
	drawing every call walks the scene afresh. walked tells how many nodes this call visited (0 when the
	frame's list served). Callers check that a node still is in the scene, visible and carries the animator. */
	struct SAnimatedNode
	{
		irr::scene::ISceneNode* Node;
		//! The node's first animator of the type when the list was made.
		irr::scene::ISceneNodeAnimator* Animator;
	};
	const std::vector<SAnimatedNode>& getNodesWithAnimator(irr::s32 type, irr::u32& walked);
	//! A clone made while drawing: its nodes join the frame's list of nodes with animators, if there is one.
	void addClonedNodes(irr::scene::ISceneNode* clone);
	//! Clones refused since the current frame began.
	irr::u32 getRefusedClones() const { return RefusedClones; }
	irr::u32 getMaxClonedNodesPerFrame() const { return MaxClonedNodesPerFrame; }
	irr::u32 getMaxSceneNodes() const { return MaxSceneNodes; }
	//! Other limits, for scenes known to need them (and tests); the defaults are 1000 and 20000.
	void setCloneLimits(irr::u32 perFrame, irr::u32 sceneNodes);

	//! The scene's collision world (grabbed), cleaned of deleted nodes.
	void setWorldSelector(CWorldTriangleSelector* selector);
	CWorldTriangleSelector* getWorldSelector() const { return WorldSelector; }

	//! Remembers the frame time; the root node calls it inside drawAll.
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override { return PRISMORA_SCENE_EXTENSION_TYPE; }

private:
	struct SReceiver
	{
		irr::scene::ISceneNodeAnimator* Animator;
		irr::scene::ISceneNode* Node;
		bool SeesMouseFirst;
	};
	struct SDeletionEntry
	{
		irr::scene::ISceneNode* Node;
		irr::u32 Due;
	};

	explicit CSceneManagerExtension(irr::scene::ISceneManager* sceneManager);

	irr::s32 findReceiver(const irr::scene::ISceneNodeAnimator* receiver) const;
	//! Indexes the receivers from position first on, after an erase or a compaction moved them.
	void reindexReceivers(irr::u32 first);
	//! Keeps the first kept receivers (already moved to the front), forgets and drops the removed ones.
	void forgetReceivers(irr::core::array<irr::scene::ISceneNodeAnimator*>& removed, irr::u32 kept);
	void forgetOrphanReceivers();
	//! Ends a pointer capture of a receiver that leaves the registry.
	void endCaptureOf(const irr::scene::ISceneNodeAnimator* receiver);
	void cleanUpAndRemove(irr::scene::ISceneNode* node);
	void processDeletionQueue(irr::u32 now);
	void renderOverlays();
	void clearOverlays();
	void recordStartTime(irr::u32 timeMs);
	//! Appends the nodes of the subtree that carry an animator of AnimatedType to AnimatedNodes.
	void collectAnimatedNodes(irr::scene::ISceneNode* top, irr::u32& walked);
	//! Lets go of the frame's list of nodes with animators.
	void releaseAnimatedNodes();

	//! Not grabbed: it owns this extension.
	irr::scene::ISceneManager* SceneManager;
	irr::video::SColor BackgroundColor;
	irr::ITimer* Timer;
	irr::ILogger* Logger;
	irr::u32 LastFrameTime;
	irr::u32 SceneStartTime;
	bool StartTimeRecorded;
	bool Drawing;
	irr::core::array<irr::scene::ISceneNode*> Overlays;
	irr::core::array<SReceiver> Receivers;
	//! Position of each receiver in Receivers: clones of triggers register by the thousand.
	std::unordered_map<const irr::scene::ISceneNodeAnimator*, irr::u32> ReceiverIndex;
	//! A registered receiver (held by Receivers) or 0.
	irr::scene::ISceneNodeAnimator* PointerCapture;
	irr::core::array<SDeletionEntry> DeletionQueue;
	CWorldTriangleSelector* WorldSelector;
	irr::u32 MaxClonedNodesPerFrame;
	irr::u32 MaxSceneNodes;
	irr::u32 ClonedThisFrame;
	irr::u32 SearchedThisFrame;
	irr::u32 RefusedClones;
	irr::u32 RefusedShots;
	//! Nodes of the scene, counted at the first clone of a frame and then kept up by the clones.
	irr::u32 SceneNodeCount;
	bool SceneNodesCounted;
	//! Nodes with an animator of AnimatedType; grabbed while AnimatedNodesHeld (during a frame).
	std::vector<SAnimatedNode> AnimatedNodes;
	irr::s32 AnimatedType;
	bool AnimatedNodesHeld;
};

//! Background colour of a scene manager's scene; opaque black for none.
irr::video::SColor getBackgroundColor(const irr::scene::ISceneManager* sceneManager);
//! Sets the background colour of a scene manager's scene.
void setBackgroundColor(irr::scene::ISceneManager* sceneManager, irr::video::SColor color);

} // namespace prismora

#endif

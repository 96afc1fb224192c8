/*
 * Wraps the drawing and input of an Irrlicht scene with extra passes and limits, kept in an
 * animator that sits on the scene's root node. drawScene resets the frame's allowances, lets the
 * scene manager draw, renders the overlays, and only then removes due nodes and forgets receivers
 * that nothing else holds. postEvent offers an event to the mouse-first receivers, the active
 * camera's animators and the registered receivers in turn. The Drawing flag ties these together:
 * while it is set, removeNode defers to the queue and the list of animated nodes is held until the
 * frame ends. Overlays, receivers and queued nodes are held by reference, since callbacks may
 * remove nodes or receivers halfway through.
 */
#include "engine/CSceneManagerExtension.h"

#include "engine/CSceneNodeLookup.h"
#include "engine/CWorldTriangleSelector.h"
#include "engine/IVexelNodeReferenceHolder.h"

#include <algorithm>
#include <vector>

using namespace irr;

namespace prismora
{

namespace
{

//! Longest delay that still compares correctly with wrapping 32-bit times.
const u32 MAX_DELETION_DELAY = 0x7FFFFFFF;
//! Rounds of queue processing at destruction; removals that keep queueing more stop there.
const u32 MAX_FINAL_ROUNDS = 16;
//! A generous rain of bullets a frame; a chain of clones cloning themselves stops here.
const u32 DEFAULT_CLONED_NODES_PER_FRAME = 1000;
//! Far beyond a hand-built level with its live bullets and spawned enemies (hundreds of nodes), low enough
//! that a runaway chain of clones leaves frames a player can still draw and memory to spare when every
//! clone copies its mesh.
const u32 DEFAULT_MAX_SCENE_NODES = 20000;

// The signed difference keeps the order right when the 32-bit clock wraps: time 0xFFFFFFF0 against
// now 0x10 gives -32, so it counts as earlier. Equal times are not earlier. The two times must lie
// less than 2^31 ms apart.
bool isEarlier(u32 time, u32 now)
{
	return static_cast<s32>(time - now) < 0;
}

bool contains(const core::array<scene::ISceneNodeAnimator*>& list, const scene::ISceneNodeAnimator* animator)
{
	for (u32 i = 0; i < list.size(); ++i)
		if (list[i] == animator)
			return true;
	return false;
}

// Compares pointers only, so postEvent can ask whether an animator it copied earlier is still
// attached to the camera.
bool hasAnimator(const scene::ISceneNode* node, const scene::ISceneNodeAnimator* animator)
{
	const core::list<scene::ISceneNodeAnimator*>& animators = node->getAnimators();
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
		if (*it == animator)
			return true;
	return false;
}

// Gives up one reference per entry, so the list must own one for each.
void dropAll(core::array<scene::ISceneNodeAnimator*>& list)
{
	for (u32 i = 0; i < list.size(); ++i)
		list[i]->drop();
	list.clear();
}

} // namespace

CSceneManagerExtension::CSceneManagerExtension(scene::ISceneManager* sceneManager)
	: SceneManager(sceneManager), BackgroundColor(0xFF000000), Timer(0), Logger(0), LastFrameTime(0), SceneStartTime(0),
	StartTimeRecorded(false), Drawing(false), PointerCapture(0), WorldSelector(0),
	MaxClonedNodesPerFrame(DEFAULT_CLONED_NODES_PER_FRAME), MaxSceneNodes(DEFAULT_MAX_SCENE_NODES), ClonedThisFrame(0),
	SearchedThisFrame(0),
	RefusedClones(0), RefusedShots(0), SceneNodeCount(0), SceneNodesCounted(false), AnimatedType(-1), AnimatedNodesHeld(false)
{
}

CSceneManagerExtension::~CSceneManagerExtension()
{
	// Usually runs inside the scene manager's destructor: the scene manager itself is not touched here.
	for (u32 round = 0; round < MAX_FINAL_ROUNDS && DeletionQueue.size(); ++round)
	{
		// Swapped out, so that nodes queued by destructors during this round land in the emptied
		// member and wait for the next round.
		core::array<SDeletionEntry> entries;
		entries.swap(DeletionQueue);
		for (u32 i = 0; i < entries.size(); ++i)
		{
			cleanUpAndRemove(entries[i].Node);
			entries[i].Node->drop();
		}
	}
	// Whatever is still queued after the last round only loses the queue's reference; it gets no
	// clean-up or removal.
	for (u32 i = 0; i < DeletionQueue.size(); ++i)
		DeletionQueue[i].Node->drop();
	DeletionQueue.clear();

	// Members are emptied before anything is dropped: a receiver's destructor may call back here.
	clearOverlays();
	releaseAnimatedNodes();
	core::array<SReceiver> receivers;
	receivers.swap(Receivers);
	ReceiverIndex.clear();
	PointerCapture = 0;
	CWorldTriangleSelector* world = WorldSelector;
	WorldSelector = 0;
	ITimer* timer = Timer;
	Timer = 0;
	for (u32 i = 0; i < receivers.size(); ++i)
		receivers[i].Animator->drop();
	if (world)
		world->drop();
	if (timer)
		timer->drop();
	if (Logger)
		Logger->drop();
	Logger = 0;
}

// The type id alone identifies the extension among the root's animators, and the cast relies on
// it: no other animator class may return that id. The const_cast is there because Irrlicht's
// getRootSceneNode is not const.
CSceneManagerExtension* CSceneManagerExtension::find(const scene::ISceneManager* sceneManager)
{
	if (!sceneManager)
		return 0;
	scene::ISceneNode* root = const_cast<scene::ISceneManager*>(sceneManager)->getRootSceneNode();
	if (!root)
		return 0;
	const core::list<scene::ISceneNodeAnimator*>& animators = root->getAnimators();
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
		if ((*it)->getType() == PRISMORA_SCENE_EXTENSION_TYPE)
			return static_cast<CSceneManagerExtension*>(*it);
	return 0;
}

CSceneManagerExtension* CSceneManagerExtension::get(scene::ISceneManager* sceneManager)
{
	if (CSceneManagerExtension* existing = find(sceneManager))
		return existing;
	if (!sceneManager || !sceneManager->getRootSceneNode())
		return 0;
	CSceneManagerExtension* extension = new CSceneManagerExtension(sceneManager);
	sceneManager->getRootSceneNode()->addAnimator(extension);
	// addAnimator took its own reference, so after this drop the root node is the only owner and
	// the extension ends with it.
	extension->drop();
	return extension;
}

void CSceneManagerExtension::setTimer(ITimer* timer)
{
	if (timer == Timer)
		return;
	// The new timer is grabbed before the old one is dropped, in case the old one holds the last
	// reference to it.
	if (timer)
		timer->grab();
	if (Timer)
		Timer->drop();
	Timer = timer;
}

void CSceneManagerExtension::setLogger(ILogger* logger)
{
	// Grabbing first also covers setting the same logger again: its count goes up and back down
	// without reaching zero.
	if (logger)
		logger->grab();
	if (Logger)
		Logger->drop();
	Logger = logger;
}

ILogger* CSceneManagerExtension::loggerOf(const scene::ISceneManager* sceneManager)
{
	const CSceneManagerExtension* extension = find(sceneManager);
	return extension ? extension->Logger : 0;
}

// Without a timer the result stands still between frames, and is 0 until the first animated frame.
u32 CSceneManagerExtension::getTime() const
{
	return Timer ? Timer->getTime() : LastFrameTime;
}

void CSceneManagerExtension::recordStartTime(u32 timeMs)
{
	// A separate flag, because 0 is a valid start time and cannot mean "not recorded yet".
	if (StartTimeRecorded)
		return;
	StartTimeRecorded = true;
	SceneStartTime = timeMs;
}

// The order of the steps matters. Allowances are reset before drawAll because behaviors spend them
// while the scene animates, and removals wait until Drawing is false because a behavior may still
// be on the stack before that. A nested call from within a frame returns at once.
void CSceneManagerExtension::drawScene()
{
	if (!SceneManager || Drawing)
		return;
	// A behavior may switch or reload scenes while drawing; both objects stay alive until the frame ends.
	scene::ISceneManager* sceneManager = SceneManager;
	sceneManager->grab();
	grab();

	if (Timer && sceneManager->getVideoDriver())
		recordStartTime(Timer->getTime());
	ClonedThisFrame = 0;
	SearchedThisFrame = 0;
	RefusedClones = 0;
	RefusedShots = 0;
	SceneNodesCounted = false;
	clearOverlays();
	Drawing = true;
	sceneManager->drawAll();
	renderOverlays();
	Drawing = false;
	// Overlays registered while renderOverlays ran are released here without being rendered, so
	// none carries over into the next frame.
	clearOverlays();
	// The frame's list goes before the queue is processed; otherwise its references would keep
	// removed nodes alive.
	releaseAnimatedNodes();
	processDeletionQueue(getTime());
	// Runs after the deletions, so receivers that lost their node's reference just now leave in
	// the same frame.
	forgetOrphanReceivers();

	// The scene manager goes last: its drop may destroy the root node and, with it, this object.
	drop();
	sceneManager->drop();
}

void CSceneManagerExtension::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	// drawAll animates only when it has a video driver, with the timer's time.
	LastFrameTime = timeMs;
	// Covers a scene without a Timer, where drawScene has no time to record. If drawScene already
	// recorded one, this does nothing.
	recordStartTime(timeMs);
	// The root animates first, so the world learns of moved static nodes before anything collides.
	if (WorldSelector)
		WorldSelector->refreshMovedNodes();
}

void CSceneManagerExtension::registerOverlay(scene::ISceneNode* node)
{
	if (!node || !Drawing)
		return;
	// A node registered twice in a frame is rendered once, at its first position.
	for (u32 i = 0; i < Overlays.size(); ++i)
		if (Overlays[i] == node)
			return;
	node->grab();
	Overlays.push_back(node);
}

void CSceneManagerExtension::renderOverlays()
{
	// Overlays registered while overlays render wait for the next frame's list.
	core::array<scene::ISceneNode*> overlays;
	// The local list keeps its references through both loops, so one overlay's render cannot free
	// another that is still to come.
	overlays.swap(Overlays);
	for (u32 i = 0; i < overlays.size(); ++i)
		overlays[i]->render();
	for (u32 i = 0; i < overlays.size(); ++i)
		overlays[i]->drop();
}

void CSceneManagerExtension::clearOverlays()
{
	core::array<scene::ISceneNode*> overlays;
	overlays.swap(Overlays);
	for (u32 i = 0; i < overlays.size(); ++i)
		overlays[i]->drop();
}

// Gives the position in Receivers, or -1. It relies on ReceiverIndex matching the array, so
// whatever moves entries must reindex them.
s32 CSceneManagerExtension::findReceiver(const scene::ISceneNodeAnimator* receiver) const
{
	const std::unordered_map<const scene::ISceneNodeAnimator*, u32>::const_iterator it = ReceiverIndex.find(receiver);
	return it == ReceiverIndex.end() ? -1 : static_cast<s32>(it->second);
}

void CSceneManagerExtension::reindexReceivers(u32 first)
{
	for (u32 i = first; i < Receivers.size(); ++i)
		ReceiverIndex[Receivers[i].Animator] = i;
}

void CSceneManagerExtension::registerReceiver(scene::ISceneNodeAnimator* receiver, scene::ISceneNode* node,
	bool seesMouseFirst)
{
	if (!receiver || receiver == this)
		return;
	const s32 index = findReceiver(receiver);
	if (index >= 0)
	{
		// Updated in place without another grab: the registry holds one reference per receiver,
		// however often it is registered.
		Receivers[index].Node = node;
		Receivers[index].SeesMouseFirst = seesMouseFirst;
		return;
	}
	SReceiver entry;
	entry.Animator = receiver;
	entry.Node = node;
	entry.SeesMouseFirst = seesMouseFirst;
	receiver->grab();
	// Taken before the push, the size is the position the new entry will get.
	ReceiverIndex[receiver] = Receivers.size();
	Receivers.push_back(entry);
}

void CSceneManagerExtension::unregisterReceiver(scene::ISceneNodeAnimator* receiver)
{
	const s32 index = findReceiver(receiver);
	if (index < 0)
		return;
	Receivers.erase(static_cast<u32>(index));
	ReceiverIndex.erase(receiver);
	// The erase moved later entries down by one. With A, B, C, D and B erased at 1, C becomes 1
	// and D becomes 2, while A keeps its index.
	reindexReceivers(static_cast<u32>(index));
	endCaptureOf(receiver);
	// Dropped last, since this may be the final reference and the receiver's destructor may call
	// back into a registry that must already be consistent.
	receiver->drop();
}

void CSceneManagerExtension::setReceiverNode(scene::ISceneNodeAnimator* receiver, scene::ISceneNode* node,
	bool& registered)
{
	registered = node != 0;
	if (node)
		registerReceiver(receiver, node);
	else
		unregisterReceiver(receiver);
}

// Splits the registry in one pass: receivers of the subtree go to removed, the others move to the
// front in their old order, and forgetReceivers finishes the job. Receivers registered without a
// node stay.
void CSceneManagerExtension::unregisterReceiversOfNode(scene::ISceneNode* node)
{
	if (!node)
		return;
	const std::vector<scene::ISceneNode*> gone = CSceneNodeLookup::sortedSubtree(node);
	core::array<scene::ISceneNodeAnimator*> removed;
	u32 kept = 0;
	for (u32 i = 0; i < Receivers.size(); ++i)
	{
		// Looking up each receiver's node in a subtree collected once avoids walking the subtree
		// again for every receiver.
		if (Receivers[i].Node && CSceneNodeLookup::isInSortedSet(gone, Receivers[i].Node))
			removed.push_back(Receivers[i].Animator);
		else
			Receivers[kept++] = Receivers[i];
	}
	forgetReceivers(removed, kept);
}

// The caller must already have moved the survivors to the front. For A, B, C with B removed, the
// array reads A, C, C with kept at 2, and set_used cuts off the stale last entry. The registry's
// references pass to removed and are dropped only after the index and the pointer capture have let
// go.
void CSceneManagerExtension::forgetReceivers(core::array<scene::ISceneNodeAnimator*>& removed, u32 kept)
{
	if (removed.empty())
		return;
	// Compacted in one pass: erasing one by one costs the square of the registry when thousands leave.
	Receivers.set_used(kept);
	for (u32 i = 0; i < removed.size(); ++i)
	{
		ReceiverIndex.erase(removed[i]);
		endCaptureOf(removed[i]);
	}
	reindexReceivers(0);
	dropAll(removed);
}

bool CSceneManagerExtension::isReceiverRegistered(const scene::ISceneNodeAnimator* receiver) const
{
	return receiver && findReceiver(receiver) >= 0;
}

scene::ISceneNode* CSceneManagerExtension::getReceiverNode(const scene::ISceneNodeAnimator* receiver) const
{
	const s32 index = findReceiver(receiver);
	return index >= 0 ? Receivers[index].Node : 0;
}

void CSceneManagerExtension::forgetOrphanReceivers()
{
	// A receiver only the registry holds belongs to a node that dropped it (destroyed, or the animator
	// removed): offering it events would let it act on a node that is gone.
	core::array<scene::ISceneNodeAnimator*> removed;
	u32 kept = 0;
	for (u32 i = 0; i < Receivers.size(); ++i)
	{
		// A count of 1 is the registry's own reference. This only works while no temporary copy of
		// the registry is grabbed.
		if (Receivers[i].Animator->getReferenceCount() <= 1)
			removed.push_back(Receivers[i].Animator);
		else
			Receivers[kept++] = Receivers[i];
	}
	forgetReceivers(removed, kept);
}

void CSceneManagerExtension::endCaptureOf(const scene::ISceneNodeAnimator* receiver)
{
	if (PointerCapture == receiver)
		PointerCapture = 0;
}

void CSceneManagerExtension::capturePointer(scene::ISceneNodeAnimator* receiver)
{
	// Receivers that are not registered or not mouse-first are ignored. PointerCapture takes no
	// reference, so it depends on the registry's and is cleared when the receiver leaves.
	const s32 index = findReceiver(receiver);
	if (index >= 0 && Receivers[index].SeesMouseFirst)
		PointerCapture = receiver;
}

void CSceneManagerExtension::releasePointer(scene::ISceneNodeAnimator* receiver)
{
	endCaptureOf(receiver);
}

bool CSceneManagerExtension::postEvent(const SEvent& event)
{
	if (!SceneManager)
		return false;
	scene::ISceneManager* sceneManager = SceneManager;
	sceneManager->grab();
	grab();
	// Has to come before the copies below are grabbed, as those grabs raise the counts and would
	// hide the orphans.
	forgetOrphanReceivers();

	// Receivers may register, unregister or delete others while handling the event: work on grabbed
	// copies and offer only those still in place when their turn comes.
	const bool isMouse = event.EventType == EET_MOUSE_INPUT_EVENT;
	core::array<scene::ISceneNodeAnimator*> offered;
	// Receivers registered while this event is handled are missing from the copy, so the registry
	// offers them events from the next one on.
	core::array<SReceiver> receivers = Receivers;
	for (u32 i = 0; i < receivers.size(); ++i)
		receivers[i].Animator->grab();

	const bool capturedBefore = PointerCapture != 0;
	if (isMouse)
		for (u32 i = 0; i < receivers.size(); ++i)
		{
			if (!receivers[i].SeesMouseFirst || !isReceiverRegistered(receivers[i].Animator))
				continue;
			// Recorded before the call, so the later passes skip this receiver even if it is also
			// an animator of the camera.
			offered.push_back(receivers[i].Animator);
			receivers[i].Animator->OnEvent(event);
		}

	// Captured before the mouse-first pass (the releasing event) or in it (the capturing one).
	const bool captured = isMouse && (capturedBefore || PointerCapture);
	bool consumed = false;
	scene::ICameraSceneNode* camera = sceneManager->getActiveCamera();
	if (camera && camera->isInputReceiverEnabled() && !captured)
	{
		camera->grab();
		// Copied and grabbed because a handler may change the camera's animator list, which would
		// break iteration over the live one.
		core::array<scene::ISceneNodeAnimator*> animators;
		const core::list<scene::ISceneNodeAnimator*>& list = camera->getAnimators();
		for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = list.begin(); it != list.end(); ++it)
		{
			(*it)->grab();
			animators.push_back(*it);
		}
		for (u32 i = 0; i < animators.size() && !consumed; ++i)
		{
			scene::ISceneNodeAnimator* animator = animators[i];
			// hasAnimator is asked again at each turn: an earlier animator may have detached this
			// one during the same event.
			if (!animator->isEventReceiverEnabled() || contains(offered, animator) || !hasAnimator(camera, animator))
				continue;
			offered.push_back(animator);
			consumed = animator->OnEvent(event);
		}
		dropAll(animators);
		camera->drop();
	}

	for (u32 i = 0; i < receivers.size() && !consumed; ++i)
	{
		scene::ISceneNodeAnimator* animator = receivers[i].Animator;
		if (contains(offered, animator) || !isReceiverRegistered(animator))
			continue;
		offered.push_back(animator);
		consumed = animator->OnEvent(event);
	}

	for (u32 i = 0; i < receivers.size(); ++i)
		receivers[i].Animator->drop();
	drop();
	sceneManager->drop();
	return consumed;
}

// Queuing takes a reference, so the node outlives a removal by someone else in the meantime. A
// node queued twice has two entries with a reference each.
void CSceneManagerExtension::addToDeletionQueue(scene::ISceneNode* node, u32 delayMs)
{
	if (!node || (SceneManager && node == SceneManager->getRootSceneNode()))
		return;
	SDeletionEntry entry;
	entry.Node = node;
	// Queued at 1000 with a delay of 500, the node is due at 1500: a frame ending at 1500 keeps
	// it, one at 1501 removes it. With delay 0 it therefore stays until the clock has moved on.
	entry.Due = getTime() + core::min_(delayMs, MAX_DELETION_DELAY);
	node->grab();
	DeletionQueue.push_back(entry);
}

void CSceneManagerExtension::processDeletionQueue(u32 now)
{
	// Due entries leave the queue before any removal: destructors run by a removal may queue more.
	core::array<SDeletionEntry> due;
	for (u32 i = 0; i < DeletionQueue.size();)
	{
		if (isEarlier(DeletionQueue[i].Due, now))
		{
			due.push_back(DeletionQueue[i]);
			// The erase pulls the next entry into position i, so i advances only when an entry is
			// kept.
			DeletionQueue.erase(i);
		}
		else
			++i;
	}
	for (u32 i = 0; i < due.size(); ++i)
	{
		cleanUpAndRemove(due[i].Node);
		due[i].Node->drop();
	}
}

void CSceneManagerExtension::cleanUpAndRemove(scene::ISceneNode* node)
{
	// The caller holds a reference, so the node and its subtree stay valid through the clean-up.
	if (WorldSelector)
		WorldSelector->removeSelectorsOfNode(node);
	unregisterReceiversOfNode(node);
	releaseNodeReferences(node);
	// Detaching comes last, once the world selector, the registry and the reference holders no
	// longer refer to the subtree.
	node->remove();
}

void CSceneManagerExtension::releaseNodeReferences(scene::ISceneNode* top)
{
	// The whole subtree is listed before any holder lets go, as letting go may change the tree
	// being walked.
	std::vector<scene::ISceneNode*> nodes;
	CSceneNodeLookup::collectSubtree(top, nodes);
	// Grabbed: letting go of a node may end it, and later nodes of the list with it.
	for (size_t i = 0; i < nodes.size(); ++i)
		nodes[i]->grab();
	for (size_t i = 0; i < nodes.size(); ++i)
	{
		const core::list<scene::ISceneNodeAnimator*>& animators = nodes[i]->getAnimators();
		for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
			if (IVexelNodeReferenceHolder* holder = dynamic_cast<IVexelNodeReferenceHolder*>(*it))
				holder->releaseNodeReferences();
	}
	for (size_t i = 0; i < nodes.size(); ++i)
		nodes[i]->drop();
}

void CSceneManagerExtension::removeNodeNow(scene::ISceneNode* node)
{
	if (!node || (SceneManager && node == SceneManager->getRootSceneNode()))
		return;
	// Supplies the reference cleanUpAndRemove requires; without it, remove could free the node in
	// the middle of the clean-up.
	node->grab();
	cleanUpAndRemove(node);
	node->drop();
}

void CSceneManagerExtension::removeNode(scene::ISceneNode* node)
{
	if (!node || (SceneManager && node == SceneManager->getRootSceneNode()))
		return;
	if (Drawing)
	{
		// Hidden at once, because the queued node stays in the scene until a later point.
		node->setVisible(false);
		addToDeletionQueue(node, 0);
	}
	else
		removeNodeNow(node);
}

// Grants the whole count or nothing, so a caller never gets room for part of a clone. The scene is
// walked at the first request of a frame only; after that the granted counts keep the total
// current.
bool CSceneManagerExtension::allowClonedNodes(u32 count)
{
	if (!SceneNodesCounted && SceneManager)
	{
		std::vector<scene::ISceneNode*> nodes;
		CSceneNodeLookup::collectSubtree(SceneManager->getRootSceneNode(), nodes);
		SceneNodeCount = static_cast<u32>(nodes.size());
		SceneNodesCounted = true;
	}
	// Subtracting avoids the overflow that adding a huge count could cause. With a limit of 1000
	// and 990 used, 10 more pass and 11 are refused. ClonedThisFrame never exceeds the limit, so
	// the difference cannot wrap.
	const bool frameFull = count > MaxClonedNodesPerFrame - ClonedThisFrame;
	// The scene can already be past its limit through nodes that were not cloned. The first test
	// catches that before the subtraction would wrap.
	const bool sceneFull = SceneNodeCount >= MaxSceneNodes || count > MaxSceneNodes - SceneNodeCount;
	if (frameFull || sceneFull)
	{
		++RefusedClones;
		return false;
	}
	ClonedThisFrame += count;
	SceneNodeCount += count;
	return true;
}

void CSceneManagerExtension::setCloneLimits(u32 perFrame, u32 sceneNodes)
{
	MaxClonedNodesPerFrame = perFrame;
	MaxSceneNodes = sceneNodes;
	// Counted afresh against the new limits.
	ClonedThisFrame = 0;
	SceneNodesCounted = false;
}

void CSceneManagerExtension::setWorldSelector(CWorldTriangleSelector* selector)
{
	if (selector == WorldSelector)
		return;
	if (selector)
		selector->grab();
	if (WorldSelector)
		WorldSelector->drop();
	WorldSelector = selector;
}

// Copies the background colour only. The clone starts with default clone limits and without timer,
// logger, receivers, queue or world selector. The caller owns the returned reference.
scene::ISceneNodeAnimator* CSceneManagerExtension::createClone(scene::ISceneNode* node,
	scene::ISceneManager* newManager)
{
	CSceneManagerExtension* copy = new CSceneManagerExtension(newManager ? newManager
		: (node ? node->getSceneManager() : SceneManager));
	copy->BackgroundColor = BackgroundColor;
	return copy;
}

// Uses find, so asking for the colour never creates an extension, while setBackgroundColor creates
// one through get.
video::SColor getBackgroundColor(const scene::ISceneManager* sceneManager)
{
	const CSceneManagerExtension* extension = CSceneManagerExtension::find(sceneManager);
	return extension ? extension->getBackgroundColor() : video::SColor(0xFF000000);
}

void setBackgroundColor(scene::ISceneManager* sceneManager, video::SColor color)
{
	if (CSceneManagerExtension* extension = CSceneManagerExtension::get(sceneManager))
		extension->setBackgroundColor(color);
}

bool CSceneManagerExtension::allowSearch(u32 count)
{
	// SearchedThisFrame can exceed the allowance, through a large first search or chargeSearch;
	// min_ then leaves 0 instead of a wrapped, huge remainder. At 49000 visits, 1000 more pass and
	// 1001 are refused.
	if (SearchedThisFrame != 0 && count > SEARCH_VISITS_PER_FRAME - core::min_(SearchedThisFrame, SEARCH_VISITS_PER_FRAME))
		return false;
	SearchedThisFrame += count;
	return true;
}

} // namespace prismora

namespace prismora
{

// Keeps a list for one type at a time: asking for another type while drawing releases the held
// list and walks again. The returned reference is to the member itself, so a later call,
// addClonedNodes or the end of the frame changes what it shows.
const std::vector<CSceneManagerExtension::SAnimatedNode>& CSceneManagerExtension::getNodesWithAnimator(s32 type, u32& walked)
{
	walked = 0;
	if (AnimatedNodesHeld && AnimatedType == type)
		return AnimatedNodes;
	releaseAnimatedNodes();
	AnimatedType = type;
	if (SceneManager)
		collectAnimatedNodes(SceneManager->getRootSceneNode(), walked);
	// Outside drawing the entries are bare pointers without references, valid only as long as the
	// caller leaves the scene unchanged.
	if (Drawing)
	{
		for (size_t i = 0; i < AnimatedNodes.size(); ++i)
		{
			AnimatedNodes[i].Node->grab();
			AnimatedNodes[i].Animator->grab();
		}
		AnimatedNodesHeld = true;
	}
	return AnimatedNodes;
}

void CSceneManagerExtension::addClonedNodes(scene::ISceneNode* clone)
{
	if (!AnimatedNodesHeld || !clone)
		return;
	// Only entries from here on are new and need a grab; with 5 entries before and 2 added, those
	// are 5 and 6. Grabbing the earlier ones again would leak them.
	const size_t first = AnimatedNodes.size();
	u32 walked = 0;
	collectAnimatedNodes(clone, walked);
	for (size_t i = first; i < AnimatedNodes.size(); ++i)
	{
		AnimatedNodes[i].Node->grab();
		AnimatedNodes[i].Animator->grab();
	}
}

void CSceneManagerExtension::collectAnimatedNodes(scene::ISceneNode* top, u32& walked)
{
	if (!top)
		return;
	// A stack of its own (deep trees), children pushed last first so they come out in order.
	std::vector<scene::ISceneNode*> pending(1, top);
	while (!pending.empty())
	{
		scene::ISceneNode* node = pending.back();
		pending.pop_back();
		++walked;
		if (scene::ISceneNodeAnimator* animator = CSceneNodeLookup::getAnimatorOfType(node, AnimatedType))
		{
			const SAnimatedNode entry = { node, animator };
			AnimatedNodes.push_back(entry);
		}
		const core::list<scene::ISceneNode*>& children = node->getChildren();
		const size_t end = pending.size();
		for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
			pending.push_back(*it);
		// For children B and C the stack ends as C, B. B is popped first and its whole subtree is
		// visited before C, which gives the order of a recursive walk.
		std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(end), pending.end());
	}
}

// List and flag are reset before any drop, so a destructor that calls back finds an empty list.
// Entries that were never grabbed are forgotten without being touched, as their nodes may be gone.
void CSceneManagerExtension::releaseAnimatedNodes()
{
	std::vector<SAnimatedNode> nodes;
	nodes.swap(AnimatedNodes);
	const bool held = AnimatedNodesHeld;
	AnimatedNodesHeld = false;
	if (held)
		for (size_t i = 0; i < nodes.size(); ++i)
		{
			nodes[i].Animator->drop();
			nodes[i].Node->drop();
		}
}

} // namespace prismora

/*
 * Puts a scene on show and serves the requests that change it while the player runs. switchToScene
 * and reloadScene look a scene up by name, trace the change and can end in activateScene, which
 * prepares a scene on its first visit and merely resumes it later. InitializedScenes remembers
 * what has been prepared, together with the world selector built for it; reloadScene takes a scene
 * out again so that it is prepared anew. A camera change takes two steps: setPendingCamera keeps
 * the camera, applyPendingCamera installs it.
 */
#include "player/CPlayer.h"
#include "player/CTraceWriter.h"
#include "player/CWorldBuilder.h"

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelWorldUser.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "document/CVexelScene.h"
#include "document/VexelTags.h"
#include "actions/CPMVariablePersistence.h"
#include "actions/IPMVariable.h"
#include "engine/CPlayerClock.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CWorldTriangleSelector.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/VexelNodeTypes.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

// Scene activation and the control interface of the player; start-up and the frame loop are in
// CPlayer.cpp.

using namespace irr;

namespace prismora
{

void CPlayer::activateScene(CVexelScene* scene)
{
	if (!scene)
		return;
	// The player holds one reference on the current scene manager: given back here, taken on the
	// new one by the grab below.
	if (CurrentSceneManager)
		CurrentSceneManager->drop();
	CurrentSceneManager = scene->getSceneManager();
	// Loads that failed are remembered per scene; a reload is the same scene.
	Persistence.setScene(scene);
	if (!CurrentSceneManager)
		return;
	CurrentSceneManager->grab();
	CSceneManagerExtension::get(CurrentSceneManager)->setTimer(Clock);
	if (ScriptEngine)
		ScriptEngine->setSceneManager(CurrentSceneManager);

	// A record in this list means the steps further down have been done for the scene; running
	// them again would build a second world selector and might add a second camera.
	for (u32 i = 0; i < InitializedScenes.size(); ++i)
		if (InitializedScenes[i].Scene == scene)
		{
			// Prepared before: the scene goes on where it was; only the cursor follows its camera.
			CurrentWorldSelector = InitializedScenes[i].WorldSelector;
			// True, because the active camera may be the plain Irrlicht FPS camera that a first
			// visit adds when it finds no camera in the scene.
			setCursorFor(CurrentSceneManager->getActiveCamera(), true);
			return;
		}

	// The record pushed at the end keeps this selector, and reloadScene drops it from there;
	// CurrentWorldSelector only borrows the pointer.
	CWorldTriangleSelector* world = buildWorldSelector(CurrentSceneManager);
	CurrentWorldSelector = world;
	CSceneManagerExtension::get(CurrentSceneManager)->setWorldSelector(world);
	applyWorldSelector(CurrentSceneManager->getRootSceneNode(), world);

	if (CVexelCameraSceneNode* camera =
			CVexelCameraSceneNode::findActiveCameraNode(CurrentSceneManager->getRootSceneNode()))
	{
		camera->setInputReceiverEnabled(true);
		CurrentSceneManager->setActiveCamera(camera);
		setCursorFor(camera, false);
	}
	else
	{
		// With no active camera found, one is added so that the scene can be viewed. In a panorama
		// its move speed is 0 instead of 0.5, so the viewer can turn but not leave the spot.
		const bool panorama = scene->getSceneType() == VEXEL_SCENE_PANORAMA;
		scene::ICameraSceneNode* fpsCamera =
			CurrentSceneManager->addCameraSceneNodeFPS(0, 300.0f, panorama ? 0.0f : 0.5f, -1, 0, 0, false, 0.0f);
		if (!panorama)
		{
			const CVexel3DScene* scene3D = static_cast<const CVexel3DScene*>(scene);
			fpsCamera->setPosition(scene3D->DefaultCameraPosition);
			fpsCamera->setTarget(scene3D->DefaultCameraTarget);
		}
		CurrentSceneManager->setActiveCamera(fpsCamera);
		if (Device && Device->getCursorControl())
			Device->getCursorControl()->setVisible(false);
	}
	SInitializedSceneData record = { scene, world };
	InitializedScenes.push_back(record);
}

CWorldTriangleSelector* CPlayer::buildWorldSelector(scene::ISceneManager* sceneManager)
{
	return CWorldBuilder::build(sceneManager);
}

// Walks the tree depth first, a node's own animators before its children. Nodes added after this
// walk are not reached by it.
void CPlayer::applyWorldSelector(scene::ISceneNode* node, scene::ITriangleSelector* selector)
{
	if (!node)
		return;
	const core::list<scene::ISceneNodeAnimator*>& animators = node->getAnimators();
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
	{
		// Only these collide with or cast rays into the world; the mouse-over trigger derives from the
		// click trigger but plays without a world, so its occlusion test never swallows enter and leave.
		const s32 type = static_cast<s32>((*it)->getType());
		if (type != VEXEL_BEHAVIOR_COLLISION_RESPONSE && type != VEXEL_BEHAVIOR_ON_CLICK &&
			type != VEXEL_BEHAVIOR_GAME_AI && type != VEXEL_BEHAVIOR_3RD_PERSON_CAMERA)
			continue;
		if (IVexelWorldUser* user = dynamic_cast<IVexelWorldUser*>(*it))
			user->setWorld(selector);
	}
	const core::list<scene::ISceneNode*>& children = node->getChildren();
	for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
		applyWorldSelector(*it, selector);
}

// Tells whether a camera follows the mouse all the time, so that a visible cursor would be in the
// way. Without a camera the cursor stays.
bool CPlayer::hidesCursor(const scene::ICameraSceneNode* camera, bool includeIrrlichtFPS)
{
	if (!camera)
		return false;
	const core::list<scene::ISceneNodeAnimator*>& animators = camera->getAnimators();
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
	{
		const s32 type = static_cast<s32>((*it)->getType());
		if (includeIrrlichtFPS && type == scene::ESNAT_CAMERA_FPS)
			return true;
		if (type != VEXEL_BEHAVIOR_CAMERA_FPS && type != VEXEL_BEHAVIOR_CAMERA_MODEL_VIEWER)
			continue;
		// Both camera behaviors publish the setting under the same name.
		io::IAttributes* attributes = camera->getSceneManager()->getFileSystem()->createEmptyAttributes();
		(*it)->serializeAttributes(attributes);
		const bool lookOnlyWhenMouseDown = attributes->getAttributeAsBool("LookOnlyWhenMouseDown");
		attributes->drop();
		// A camera that looks only while a button is held leaves the cursor for pointing, so the
		// search goes on to the next animator.
		if (!lookOnlyWhenMouseDown)
			return true;
	}
	return false;
}

void CPlayer::setCursorFor(scene::ICameraSceneNode* camera, bool includeIrrlichtFPS)
{
	if (Device && Device->getCursorControl())
		Device->getCursorControl()->setVisible(!hidesCursor(camera, includeIrrlichtFPS));
}

// No reference is added for the caller, and reloadScene may drop the selector, so grab it before
// keeping it.
scene::ITriangleSelector* CPlayer::getCurrentWorldSelector() const
{
	return CurrentWorldSelector;
}

void CPlayer::setPendingCamera(scene::ISceneNode* camera)
{
	// Only cameras can become the active camera; anything else is refused here, not at the frame's end.
	scene::ICameraSceneNode* checked = dynamic_cast<scene::ICameraSceneNode*>(camera);
	if (!checked)
		return;
	// Grabbing comes first in case the same camera is already pending. If that is its only
	// reference, the count goes 1, 2, 1; dropping first would take it to 0 and delete the camera.
	checked->grab();
	if (PendingCamera)
		PendingCamera->drop();
	PendingCamera = checked;
}

// A camera outside the current tree stays pending and is tried again on the next call, so one that
// belongs to another scene takes effect once that scene is current.
void CPlayer::applyPendingCamera()
{
	if (!PendingCamera || !CurrentSceneManager)
		return;
	// Only a camera that is part of the current scene's tree can become its active camera.
	scene::ISceneNode* root = CurrentSceneManager->getRootSceneNode();
	scene::ISceneNode* ancestor = PendingCamera;
	while (ancestor && ancestor != root)
		ancestor = ancestor->getParent();
	if (!ancestor)
		return;
	CurrentSceneManager->setActiveCamera(PendingCamera);
	PendingCamera->drop();
	PendingCamera = 0;
}

CVexelScene* CPlayer::findSceneOrReport(const c8* name, ITraceSink::E_TRACE_SCENE_CHANGE change)
{
	if (!name || !Document)
		return 0;
	if (CVexelScene* scene = Document->getSceneByName(name))
		return scene;
	const core::stringc line = core::stringc("The scene does not exist: ") + name;
	Console.print(line.c_str());
	if (Trace)
		Trace->setActionResult(ITraceSink::ETR_NO_SUCH_SCENE);
	traceSceneChange(change, name, ITraceSink::ETR_NO_SUCH_SCENE);
	return 0;
}

void CPlayer::traceSceneChange(ITraceSink::E_TRACE_SCENE_CHANGE change, const c8* name, ITraceSink::E_TRACE_RESULT result)
{
	if (Trace)
		Trace->traceSceneChange(change, name, result);
}

void CPlayer::switchToScene(const c8* name)
{
	if (CVexelScene* scene = findSceneOrReport(name, ITraceSink::ETSC_SWITCH))
	{
		traceSceneChange(ITraceSink::ETSC_SWITCH, name, ITraceSink::ETR_DONE);
		activateScene(scene);
	}
}

void CPlayer::reloadScene(const c8* name)
{
	CVexelScene* scene = findSceneOrReport(name, ITraceSink::ETSC_RELOAD);
	if (!scene)
		return;
	io::IReadFile* archive = openAppendedArchive();
	if (!archive)
		return;
	// Has to be settled before the reload, while CurrentSceneManager can still be compared with
	// the manager the scene had. The null test keeps two missing managers from counting as a
	// match.
	const bool wasCurrent = scene->getSceneManager() && scene->getSceneManager() == CurrentSceneManager;
	const E_VEXEL_LOAD_RESULT result = Document->reloadSceneFromFile(archive, scene);
	archive->drop();
	if (result != VEXEL_LOAD_OK)
		return;
	// The next activation prepares the scene afresh.
	for (u32 i = 0; i < InitializedScenes.size(); ++i)
		if (InitializedScenes[i].Scene == scene)
		{
			// The borrowed pointer is cleared before the record's reference goes, or it could be
			// left pointing to a deleted selector.
			if (CurrentWorldSelector == InitializedScenes[i].WorldSelector)
				CurrentWorldSelector = 0;
			InitializedScenes[i].WorldSelector->drop();
			InitializedScenes.erase(i);
			break;
		}
	scene->getSceneManager()->getParameters()->setAttribute("IRR_Reloaded", true);
	traceSceneChange(ITraceSink::ETSC_RELOAD, name, ITraceSink::ETR_DONE);
	// A scene that is not on show waits for the next switch, which finds no record and prepares
	// it.
	if (wasCurrent)
		activateScene(scene);
}

void CPlayer::setActiveCamera(scene::ISceneNode* camera)
{
	if (camera)
		setPendingCamera(camera);
}

IPMVariable* CPlayer::getVariable(const c8* name, bool createIfMissing)
{
	return Variables.getVariable(name, createIfMissing, CurrentSceneManager);
}

void CPlayer::setVariable(IPMVariable* variable)
{
	Variables.setVariable(variable, CurrentSceneManager);
}

void CPlayer::storeOrLoadVariable(IPMVariable* variable, bool load)
{
	if (!Trace || !variable)
	{
		Persistence.storeOrLoadVariable(variable, load);
		return;
	}
	const core::stringc oldValue = variable->getValueAsString();
	const bool done = load ? Persistence.loadVariable(variable) : Persistence.storeVariable(variable);
	const core::stringc newValue = variable->getValueAsString();
	Trace->traceStore(load, variable->getName(), newValue.c_str(), done);
	// Only a load that worked is reported as a change, even when the old and new text are equal.
	if (load && done)
		Trace->traceVariableChange(variable->getName(), oldValue.c_str(), newValue.c_str());
}

// A null function name clears the handler; a handler outside the enumeration's range is ignored.
void CPlayer::setScriptHandler(E_SCRIPT_HANDLER handler, const c8* functionName)
{
	if (handler >= 0 && handler < SCRIPT_HANDLER_COUNT)
		ScriptHandlers[handler] = functionName ? functionName : "";
}

void CPlayer::setCloseOnEscape(bool close)
{
	CloseOnEscape = close;
	updateWindowCaption(false);
}

void CPlayer::setCursorVisible(bool visible)
{
	if (Device && Device->getCursorControl())
		Device->getCursorControl()->setVisible(visible);
}

// Irrlicht's closeDevice makes the device's run() return false; the device itself is not freed
// here.
void CPlayer::endProgram()
{
	if (Device)
		Device->closeDevice();
}

} // namespace prismora

// Writes the scene documents the end-to-end tests play (those of the input tests: InputFixtures.h; of the
// saved-variable tests: StoreFixtures.h; the soak document: SoakFixtures.h).
//   prismora-e2e-fixture cube OUTPUT             red unlit cube before the start camera, background 0xFF336699
//   prismora-e2e-fixture character OUTPUT B3D    a skinned model imported through Irrlicht's loader, embedded
//                                                with its texture and two named ranges, walking
//   prismora-e2e-fixture check-animation DOC     loads DOC headless and checks its animated node's frame advances
//   prismora-e2e-fixture fps OUTPUT              a first-person start camera (move speed 0.05, drag-look)
//                                                before the red cube
//   prismora-e2e-fixture unknown-kind OUTPUT     the cube scene, then a scene of an unknown kind (7)
//   prismora-e2e-fixture joystick OUTPUT         the fps fixture with an on-screen joystick over the viewport
//                                                rectangle (40,320)-(160,440)
//   prismora-e2e-fixture particles OUTPUT        a yellow particle fountain left, the red cube turning right
//   prismora-e2e-fixture overlay OUTPUT          a green overlay rectangle (40,40)-(340,140) with white text
//   prismora-e2e-fixture sound OUTPUT FILE NAME KIND Z  embeds FILE as the sound NAME; the start camera at
//                                                (0,0,Z) looks at the origin, where KIND puts: "2d" a looping
//                                                2D node, "3d" a looping 3D node (distances 10 to 50),
//                                                "action" a PlaySound action at the first frame, "delete"
//                                                the 2D node and an action deleting it 1000 ms after start;
//                                                a seventh argument "walk" gives the camera first-person
//                                                keys (move speed 0.1 units/ms, drag-look)
//   prismora-e2e-fixture panorama OUTPUT         scene "Panorama" (start): a cube of edge 100 around the
//                                                origin, faces +Z red, +X green, -Z blue, -X yellow,
//                                                +Y cyan, -Y magenta; no camera; hotspot "Go" at
//                                                (-1,1,40) switches to "Target" (grey, camera at 7,8,9),
//                                                hotspot "Miss" at (40,-1,-1) to "Wrong" (white, 1,2,3);
//                                                R reloads "Panorama", then hides the grey overlay
//                                                (0,0)-(40,40); in "Target" R reloads "Target"
//   prismora-e2e-fixture counter OUTPUT          the red cube and a black overlay (10,10)-(250,70) with
//                                                white text "Clicks: 0" (an empty text would load no
//                                                font); at the first frame loads the stored "clicks"
//                                                and shows "Clicks: $clicks$"; a click on the cube adds 1,
//                                                stores it and shows it again
//   prismora-e2e-fixture scene-actions OUTPUT    scene "Start" (0xFF336699, the red cube id 10) whose keys
//                                                run S: switch to "Second" (green); Q: quit; M: move the
//                                                cube out of view; R: reload "Start"; T: set "flag" to 1;
//                                                E: if flag = 1 switch to "Then" (white), if flag != 1 to
//                                                "Else" (magenta); Q quits in every scene
//   prismora-e2e-fixture shoot OUTPUT            F fires a direct-hit shot from the camera at an actor whose
//                                                hit list moves the camera back by the health left
//   prismora-e2e-fixture cube-textures OUTPUT FILE...  the cube, each FILE embedded as a texture named by
//                                                its file name
//   prismora-e2e-fixture counter-reference OUTPUT TEXT  the same overlay showing TEXT, and no lists
//   prismora-e2e-fixture texture-names OUTPUT NAME...  the red cube with up to four texture layers naming
//                                                the files NAME (stored as given, not embedded)
//   prismora-e2e-fixture patrol|model-viewer OUTPUT  game fixtures, described in GameFixtures.h
//   prismora-e2e-fixture third-person OUTPUT     a keyboard-steered character with a collision response on a
//                                                floor, a wall 60 units ahead (face at z = 60), and the start
//                                                camera following it from behind and above
#include "actions/CPMActionChangeSceneNodePosition.h"
#include "actions/CPMActionDeleteSceneNode.h"
#include "actions/CPMActionHandler.h"
#include "actions/CPMActionIf.h"
#include "actions/CPMActionMakeSceneNodeInvisible.h"
#include "actions/CPMActionPlaySound.h"
#include "actions/CPMActionQuitApplication.h"
#include "actions/CPMActionReloadScene.h"
#include "actions/CPMActionSetOrChangeAVariable.h"
#include "actions/CPMActionSetOverlayText.h"
#include "actions/CPMActionShoot.h"
#include "actions/CPMActionStoreLoadVariable.h"
#include "actions/CPMActionSwitchToScene.h"
#include "behaviors/CVexelAnimator3rdPersonCamera.h"
#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "behaviors/CVexelAnimatorCameraModelViewer.h"
#include "behaviors/CVexelAnimatorCollisionResponse.h"
#include "behaviors/CVexelAnimatorGameAI.h"
#include "behaviors/CVexelAnimatorKeyboardControlled.h"
#include "behaviors/CVexelAnimatorOnClick.h"
#include "behaviors/CVexelAnimatorOnFirstFrame.h"
#include "behaviors/CVexelAnimatorOnKeyPress.h"
#include "behaviors/CVexelAnimatorOnMouseMove.h"
#include "behaviors/CVexelAnimatorRotation.h"
#include "behaviors/CVexelAnimatorTimer.h"
#include "document/CMemoryWriteFile.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "document/CVexelPanoramaScene.h"
#include "document/CVexelSerializer.h"
#include "document/CVexelSkinnedMesh.h"
#include "document/VexelTags.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexel2DMobileInputNode.h"
#include "nodes/CVexel2DOverlayNode.h"
#include "nodes/CVexel3DSoundSceneNode.h"
#include "nodes/CVexelAnimatedMeshSceneNode.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelHotspotNode.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/CVexelParticleSystemSceneNode.h"
#include "nodes/VexelNodeTypes.h"
#include "CharacterFixtures.h"
#include "FixtureSupport.h"
#include "InputFixtures.h"
#include "SoakFixtures.h"
#include "StoreFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace irr;
using namespace prismora;
using namespace prismora::fixture;

namespace
{

void fillCube(scene::ISceneManager* manager)
{
	addCamera(manager, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0));
	scene::IMesh* mesh = manager->getGeometryCreator()->createCubeMesh(core::vector3df(10, 10, 10));
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		video::S3DVertex* vertices = static_cast<video::S3DVertex*>(buffer->getVertices());
		for (u32 v = 0; v < buffer->getVertexCount(); ++v)
			vertices[v].Color = video::SColor(0xFFFF0000);
		buffer->getMaterial().Lighting = false;
	}
	CVexelMeshSceneNode* cube = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, -1);
	cube->setName("Red cube");
	cube->setOwnMesh(mesh);
	cube->setCollisionEnabled(true);
	mesh->drop();
	cube->drop();
}

void fillParticles(scene::ISceneManager* manager)
{
	fillCube(manager);
	scene::ISceneNode* cube = manager->getSceneNodeFromName("Red cube");
	cube->setPosition(core::vector3df(8, 0, 0));
	// A tenth of a degree per millisecond about Y: the cube's outline changes frame by frame.
	CVexelAnimatorRotation* rotation = new CVexelAnimatorRotation(0, core::vector3df(0, 1, 0));
	cube->addAnimator(rotation);
	rotation->drop();

	CVexelParticleSystemSceneNode* particles =
		new CVexelParticleSystemSceneNode(manager->getRootSceneNode(), manager, -1, core::vector3df(-8, -6, 0));
	particles->setName("Fountain");
	CVexelParticleSystemSceneNode::SSettings settings = particles->getSettings();
	settings.Direction = core::vector3df(0, 0.01f, 0);
	settings.MaxAngleDegrees = 15;
	settings.MinParticlesPerSecond = 200;
	settings.MaxParticlesPerSecond = 300;
	settings.MinLifeTime = 1500;
	settings.MaxLifeTime = 2000;
	settings.MaxParticles = 2000;
	settings.MinStartColor = video::SColor(0xFFFFFF00);
	settings.MaxStartColor = video::SColor(0xFFFFFF00);
	settings.MinStartSize = core::dimension2df(1, 1);
	settings.MaxStartSize = core::dimension2df(1, 1);
	particles->setSettings(settings);
	particles->getMaterial(0).Lighting = false;
	particles->getMaterial(0).MaterialType = video::EMT_SOLID;
	particles->drop();
}

void fillFirstPerson(scene::ISceneManager* manager)
{
	fillCube(manager);
	scene::ISceneNode* camera = manager->getSceneNodeFromName("Start camera");
	camera->setPosition(core::vector3df(0, 0, -50));
	CVexelAnimatorCameraFPS* fps = new CVexelAnimatorCameraFPS(manager, 0, 300.0f, 0.05f);
	fps->setLookOnlyWhenMouseDown(true);
	camera->addAnimator(fps);
	fps->drop();
}

void fillJoystick(scene::ISceneManager* manager)
{
	fillFirstPerson(manager);
	CVexel2DMobileInputNode* joystick = new CVexel2DMobileInputNode(manager->getRootSceneNode(), manager, -1, 0, 0, 0,
		core::vector3df(0, 0, 0));
	joystick->setName("Joystick");
	joystick->setPixelRect(40, 320, 120, 120);
	joystick->setDrawBackground(true);
	joystick->setBackgroundColor(video::SColor(0x8000C000));
	joystick->drop();
}

void fillOverlay(scene::ISceneManager* manager)
{
	addCamera(manager, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0));
	CVexel2DOverlayNode* overlay = new CVexel2DOverlayNode(manager->getRootSceneNode(), manager, -1,
		core::vector3df(0, 0, 0), 0, 0);
	overlay->setName("Overlay");
	overlay->setPixelRect(40, 40, 300, 100);
	overlay->setBackgroundColor(video::SColor(0xFF00C000));
	overlay->setDrawText(true);
	overlay->setText("OVERLAY \xC3\x9C");
	overlay->setTextColor(video::SColor(0xFFFFFFFF));
	overlay->setFontDescription("#fnt_24;Default;Arial;Normal;Bold;False");
	overlay->drop();
}

void addShowText(CPMActionHandler* list, s32 overlayId, const char* text)
{
	CPMActionSetOverlayText* action = new CPMActionSetOverlayText();
	action->Target = SPMTargetNodeReference(overlayId, false);
	action->Text = text;
	list->addAction(action);
	action->drop();
}

const s32 COUNTER_OVERLAY_ID = 60;
const char* const COUNTER_TEXT = "Clicks: $clicks$";

//! Black overlay (10,10)-(250,70) with white text; tests compare it with counter-reference's.
void addCounterOverlay(scene::ISceneManager* manager, const char* text)
{
	// The document's text loads the overlay's font; a text an action sets later is drawn with it.
	CVexel2DOverlayNode* overlay = new CVexel2DOverlayNode(manager->getRootSceneNode(), manager, COUNTER_OVERLAY_ID,
		core::vector3df(0, 0, 0), 0, 0);
	overlay->setName("Counter");
	overlay->setPixelRect(10, 10, 240, 60);
	overlay->setBackgroundColor(video::SColor(0xFF000000));
	overlay->setDrawText(true);
	overlay->setText(text);
	overlay->setTextColor(video::SColor(0xFFFFFFFF));
	overlay->setFontDescription("#fnt_24;Default;Arial;Normal;Bold;False");
	overlay->drop();
}

void fillCounter(scene::ISceneManager* manager, const char* text, bool lists)
{
	fillCube(manager);
	addCounterOverlay(manager, text);
	if (!lists)
		return;
	CPMActionHandler* first = new CPMActionHandler(0, 0);
	addStoreLoad(first, "clicks", true);
	addShowText(first, COUNTER_OVERLAY_ID, COUNTER_TEXT);
	CVexelAnimatorOnFirstFrame* onFirstFrame = new CVexelAnimatorOnFirstFrame(manager);
	onFirstFrame->setAction(first);
	first->drop();
	scene::ISceneNode* cube = manager->getSceneNodeFromName("Red cube");
	cube->addAnimator(onFirstFrame);
	onFirstFrame->drop();

	CPMActionHandler* click = new CPMActionHandler(0, 0);
	addChange(click, "clicks", CPMActionSetOrChangeAVariable::OP_ADD, CPMActionSetOrChangeAVariable::VALUE_LITERAL, "1");
	addStoreLoad(click, "clicks", false);
	addShowText(click, COUNTER_OVERLAY_ID, COUNTER_TEXT);
	CVexelAnimatorOnClick* onClick = new CVexelAnimatorOnClick(manager);
	onClick->setAction(click);
	click->drop();
	cube->addAnimator(onClick);
	onClick->drop();
}

//! The cube's material names the files; the textures exist only in this device, so nothing is embedded.
bool writeTextureNames(IrrlichtDevice* device, const std::string& target, const std::vector<std::string>& names)
{
	video::IVideoDriver* driver = device->getVideoDriver();
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(1, 1));
	std::vector<video::ITexture*> textures;
	for (const std::string& name : names)
		textures.push_back(driver->addTexture(name.c_str(), image));
	image->drop();
	return writeScene(device, target, "Texture Names Fixture", 0xFF336699, [&](scene::ISceneManager* manager) {
		fillCube(manager);
		CVexelMeshSceneNode* cube = static_cast<CVexelMeshSceneNode*>(manager->getSceneNodeFromName("Red cube"));
		for (u32 b = 0; b < cube->getMesh()->getMeshBufferCount(); ++b)
			for (u32 layer = 0; layer < textures.size() && layer < video::MATERIAL_MAX_TEXTURES; ++layer)
				cube->getMesh()->getMeshBuffer(b)->getMaterial().setTexture(layer, textures[layer]);
	});
}

//! Runs a list once, at the scene's first frame, as a behavior of the node.
void runAtFirstFrame(scene::ISceneManager* manager, scene::ISceneNode* node, IPMAction* action)
{
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	list->addAction(action);
	CVexelAnimatorOnFirstFrame* onFirstFrame = new CVexelAnimatorOnFirstFrame(manager);
	onFirstFrame->setAction(list);
	list->drop();
	node->addAnimator(onFirstFrame);
	onFirstFrame->drop();
}

bool writeSound(IrrlichtDevice* device, const std::string& target, const std::string& file, const std::string& name,
	const std::string& kind, f32 cameraZ, bool walk)
{
	const std::vector<u8> bytes = readFile(file);
	if (bytes.empty() || (kind != "2d" && kind != "3d" && kind != "action" && kind != "delete"))
		return false;
	const std::vector<SVexelEmbeddedFile> embedded = { { VEXEL_EMBEDDED_SOUND, name.c_str(), bytes } };
	return writeScene(device, target, "Sound Fixture", 0xFF336699,
		[&](scene::ISceneManager* manager) {
			CVexelCameraSceneNode* camera = addCamera(manager, core::vector3df(0, 0, cameraZ), core::vector3df(0, 0, 0));
			if (walk)
			{
				CVexelAnimatorCameraFPS* fps = new CVexelAnimatorCameraFPS(manager, 0, 300.0f, 0.1f);
				fps->setLookOnlyWhenMouseDown(true);
				camera->addAnimator(fps);
				fps->drop();
			}
			if (kind == "action")
			{
				CPMActionPlaySound* play = new CPMActionPlaySound(0);
				play->FileName = name.c_str();
				play->PlayAs2D = true;
				runAtFirstFrame(manager, camera, play);
				play->drop();
				return;
			}
			CVexel3DSoundSceneNode* sound =
				new CVexel3DSoundSceneNode(manager->getRootSceneNode(), manager, 77, 0);
			sound->setName("Sound");
			sound->setSoundFileName(name.c_str());
			sound->setPlayMode(EVSPM_LOOPING);
			sound->setPlayAs2D(kind != "3d");
			sound->setRadius(10, 50);
			sound->drop();
			if (kind == "delete")
			{
				CPMActionDeleteSceneNode* remove = new CPMActionDeleteSceneNode();
				remove->Target = SPMTargetNodeReference(77, false);
				remove->Delay = 1000;
				runAtFirstFrame(manager, camera, remove);
				remove->drop();
			}
		},
		embedded);
}

CPMActionHandler* switchList(const char* scene)
{
	CPMActionSwitchToScene* action = new CPMActionSwitchToScene();
	action->Text = scene;
	CPMActionHandler* list = listOf(action);
	action->drop();
	return list;
}

void addHotspot(scene::ISceneManager* manager, const char* name, const core::vector3df& position, const char* scene)
{
	CVexelHotspotNode* hotspot = new CVexelHotspotNode(manager->getRootSceneNode(), manager, -1, position, 0);
	hotspot->setName(name);
	CVexelAnimatorOnClick* click = new CVexelAnimatorOnClick(manager);
	CPMActionHandler* list = switchList(scene);
	click->setAction(list);
	list->drop();
	hotspot->addAnimator(click);
	click->drop();
	hotspot->drop();
}

//! A key trigger on the node: R reloads the scene. Its list, for more actions; the caller drops it.
CPMActionHandler* reloadOnR(scene::ISceneManager* manager, scene::ISceneNode* node, const char* scene)
{
	CVexelAnimatorOnKeyPress* key = new CVexelAnimatorOnKeyPress(manager);
	key->setKeyCode(KEY_KEY_R);
	CPMActionReloadScene* reload = new CPMActionReloadScene();
	reload->Text = scene;
	CPMActionHandler* list = listOf(reload);
	reload->drop();
	key->setAction(list);
	node->addAnimator(key);
	key->drop();
	return list;
}

//! Six faces of one colour each, seen from inside (no back-face culling), as the panorama's mesh node.
void fillPanorama(scene::ISceneManager* manager)
{
	struct SFace
	{
		core::vector3df Normal, U, V;
		u32 Colour;
	};
	const SFace faces[] = {
		{ core::vector3df(0, 0, 1), core::vector3df(1, 0, 0), core::vector3df(0, 1, 0), 0xFFFF0000 },
		{ core::vector3df(1, 0, 0), core::vector3df(0, 0, 1), core::vector3df(0, 1, 0), 0xFF00FF00 },
		{ core::vector3df(0, 0, -1), core::vector3df(1, 0, 0), core::vector3df(0, 1, 0), 0xFF0000FF },
		{ core::vector3df(-1, 0, 0), core::vector3df(0, 0, 1), core::vector3df(0, 1, 0), 0xFFFFFF00 },
		{ core::vector3df(0, 1, 0), core::vector3df(1, 0, 0), core::vector3df(0, 0, 1), 0xFF00FFFF },
		{ core::vector3df(0, -1, 0), core::vector3df(1, 0, 0), core::vector3df(0, 0, 1), 0xFFFF00FF },
	};
	scene::SMesh* mesh = new scene::SMesh();
	for (const SFace& face : faces)
	{
		scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
		const f32 corners[4][2] = { { -1, -1 }, { -1, 1 }, { 1, 1 }, { 1, -1 } };
		for (const auto& c : corners)
			buffer->Vertices.push_back(video::S3DVertex((face.Normal + face.U * c[0] + face.V * c[1]) * 50.0f,
				-face.Normal, video::SColor(face.Colour), core::vector2df((c[0] + 1) / 2, (c[1] + 1) / 2)));
		const u16 indices[] = { 0, 1, 2, 0, 2, 3 };
		for (u16 i : indices)
			buffer->Indices.push_back(i);
		buffer->Material.Lighting = false;
		buffer->Material.BackfaceCulling = false;
		buffer->recalculateBoundingBox();
		mesh->addMeshBuffer(buffer);
		buffer->drop();
	}
	mesh->recalculateBoundingBox();
	CVexelMeshSceneNode* cube = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, -1);
	cube->setName("Panorama cube");
	cube->setOwnMesh(mesh);
	cube->setCollisionEnabled(true);
	mesh->drop();
	CPMActionHandler* list = reloadOnR(manager, cube, "Panorama");
	// Shows that the key ran its list, reload or not.
	CPMActionMakeSceneNodeInvisible* hide = new CPMActionMakeSceneNodeInvisible();
	hide->Mode = CPMActionMakeSceneNodeInvisible::EM_MAKE_INVISIBLE;
	hide->Target = SPMTargetNodeReference(50, false);
	list->addAction(hide);
	hide->drop();
	list->drop();
	cube->drop();
	CVexel2DOverlayNode* marker = new CVexel2DOverlayNode(manager->getRootSceneNode(), manager, 50,
		core::vector3df(0, 0, 0), 0, 0);
	marker->setName("Marker");
	marker->setPixelRect(0, 0, 40, 40);
	marker->setBackgroundColor(video::SColor(0xFF404040));
	marker->drop();
	// Click rectangles start at the projected point: facing +Z "Go" covers the window centre; facing +X
	// "Miss" starts just right of and below it, though its drawn image, centred on the point, would
	// cover the centre.
	addHotspot(manager, "Go", core::vector3df(-1, 1, 40), "Target");
	addHotspot(manager, "Miss", core::vector3df(40, -1, -1), "Wrong");
}

bool writePanorama(IrrlichtDevice* device, const std::string& target)
{
	CVexelDocument* document = new CVexelDocument(device, 0);
	document->getSettings().Title = "Panorama Fixture";
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CVexelPanoramaScene* panorama = new CVexelPanoramaScene(manager);
	panorama->setName("Panorama");
	setBackgroundColor(manager, video::SColor(0xFF000000));
	fillPanorama(manager);
	manager->drop();
	document->addScene(panorama);
	panorama->drop();
	struct SPlain
	{
		const char* Name;
		u32 Background;
		core::vector3df Camera;
	};
	const SPlain plain[] = { { "Target", 0xFF808080, core::vector3df(7, 8, 9) },
		{ "Wrong", 0xFFFFFFFF, core::vector3df(1, 2, 3) } };
	for (const SPlain& p : plain)
	{
		manager = device->getSceneManager()->createNewSceneManager(false);
		CVexel3DScene* scene = new CVexel3DScene(manager);
		scene->setName(p.Name);
		scene->DefaultCameraPosition = p.Camera;
		scene->DefaultCameraTarget = core::vector3df(0, 0, 100);
		setBackgroundColor(manager, video::SColor(p.Background));
		// Out of sight behind the camera; it holds the scene's key trigger.
		CVexelMeshSceneNode* box = addColouredBox(manager, "Key holder", core::vector3df(1, 1, 1),
			core::vector3df(0, 0, -100), 0xFF000000, false);
		reloadOnR(manager, box, p.Name)->drop();
		manager->drop();
		document->addScene(scene);
		scene->drop();
	}
	document->setStartSceneIndex(0);
	CMemoryWriteFile* file = new CMemoryWriteFile();
	const bool good = document->save(file, {}) && writeFile(target, file->getData());
	file->drop();
	document->drop();
	return good;
}

//! A key trigger on the node running the list.
void onKey(scene::ISceneManager* manager, scene::ISceneNode* node, EKEY_CODE key, CPMActionHandler* list)
{
	CVexelAnimatorOnKeyPress* trigger = new CVexelAnimatorOnKeyPress(manager);
	trigger->setKeyCode(key);
	trigger->setAction(list);
	node->addAnimator(trigger);
	trigger->drop();
}

void onKey(scene::ISceneManager* manager, scene::ISceneNode* node, EKEY_CODE key, IPMAction* action)
{
	CPMActionHandler* list = listOf(action);
	action->drop();
	onKey(manager, node, key, list);
	list->drop();
}

//! If "flag" compares with "1", switch to the scene.
void addFlagCheck(CPMActionHandler* list, s32 comparison, const char* scene)
{
	CPMActionIf* check = new CPMActionIf();
	check->VariableName = "flag";
	check->Comparison = comparison;
	check->ValueType = CPMActionSetOrChangeAVariable::VALUE_LITERAL;
	check->Value = "1";
	CPMActionHandler* branch = switchList(scene);
	check->setList(branch);
	branch->drop();
	list->addAction(check);
	check->drop();
}

//! Scene "Start": the red cube (id 10) before the camera and a key holder out of sight whose keys run
//! S: switch to "Second"; Q: quit; M: move the cube to x = 100, out of view; R: reload "Start";
//! T: set "flag" to 1; E: if flag = 1 switch to "Then", and if flag != 1 to "Else", the If action's
//! own list being its only branch.
void fillSceneActions(IrrlichtDevice* device, scene::ISceneManager* manager)
{
	fillCube(manager);
	manager->getSceneNodeFromName("Red cube")->setID(10);
	CVexelMeshSceneNode* holder = addColouredBox(manager, "Key holder", core::vector3df(1, 1, 1),
		core::vector3df(0, 0, -100), 0xFF000000, false);
	CPMActionSwitchToScene* toSecond = new CPMActionSwitchToScene();
	toSecond->Text = "Second";
	onKey(manager, holder, KEY_KEY_S, toSecond);
	onKey(manager, holder, KEY_KEY_Q, new CPMActionQuitApplication(device));
	CPMActionChangeSceneNodePosition* move = new CPMActionChangeSceneNodePosition();
	move->Target = SPMTargetNodeReference(10, false);
	move->Vector = core::vector3df(100, 0, 0);
	onKey(manager, holder, KEY_KEY_M, move);
	CPMActionReloadScene* reload = new CPMActionReloadScene();
	reload->Text = "Start";
	onKey(manager, holder, KEY_KEY_R, reload);
	CPMActionHandler* set = new CPMActionHandler(0, 0);
	addChange(set, "flag", CPMActionSetOrChangeAVariable::OP_SET, CPMActionSetOrChangeAVariable::VALUE_LITERAL, "1");
	onKey(manager, holder, KEY_KEY_T, set);
	set->drop();
	CPMActionHandler* branch = new CPMActionHandler(0, 0);
	addFlagCheck(branch, CPMActionIf::COMPARE_EQUAL, "Then");
	addFlagCheck(branch, CPMActionIf::COMPARE_NOT_EQUAL, "Else");
	onKey(manager, holder, KEY_KEY_E, branch);
	branch->drop();
}

//! "Start" of fillSceneActions, then plain scenes told apart by their background.
bool writeSceneActions(IrrlichtDevice* device, const std::string& target)
{
	CVexelDocument* document = new CVexelDocument(device, 0);
	document->getSettings().Title = "Scene Actions Fixture";
	const struct
	{
		const char* Name;
		u32 Background;
	} scenes[] = { { "Start", 0xFF336699 }, { "Second", 0xFF00FF00 }, { "Then", 0xFFFFFFFF }, { "Else", 0xFFFF00FF } };
	for (const auto& s : scenes)
	{
		scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
		CVexel3DScene* scene = new CVexel3DScene(manager);
		scene->setName(s.Name);
		setBackgroundColor(manager, video::SColor(s.Background));
		if (document->getSceneCount() == 0)
			fillSceneActions(device, manager);
		else
		{
			addCamera(manager, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0));
			CVexelMeshSceneNode* holder = addColouredBox(manager, "Key holder", core::vector3df(1, 1, 1),
				core::vector3df(0, 0, -100), 0xFF000000, false);
			onKey(manager, holder, KEY_KEY_Q, new CPMActionQuitApplication(device));
		}
		manager->drop();
		document->addScene(scene);
		scene->drop();
	}
	document->setStartSceneIndex(0);
	CMemoryWriteFile* file = new CMemoryWriteFile();
	const bool good = document->save(file, {}) && writeFile(target, file->getData());
	file->drop();
	document->drop();
	return good;
}

//! The cube scene and after it a scene of a kind no reader knows (7), the cube scene starting.
bool writeUnknownKind(IrrlichtDevice* device, const std::string& target)
{
	SDocumentSettings settings;
	settings.Title = "Unknown Kind Fixture";
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(manager);
	setBackgroundColor(manager, video::SColor(0xFF336699));
	fillCube(manager);
	manager->drop();
	CMemoryWriteFile* file = new CMemoryWriteFile();
	CVexelSerializer* writer = new CVexelSerializer(file);
	writer->writeHeader();
	writer->beginChunk(VEXEL_TAG_DOCUMENT);
	settings.write(writer);
	writer->beginChunk(VEXEL_TAG_SCENE);
	writer->writeInt(VEXEL_SCENE_3D);
	scene->writeScene(writer);
	writer->endChunk();
	writer->beginChunk(VEXEL_TAG_SCENE);
	writer->writeInt(7);
	writer->endChunk();
	writer->beginChunk(VEXEL_TAG_START_SCENE);
	writer->writeInt(0);
	writer->endChunk();
	writer->endChunk();
	const bool good = writer->isGood() && writeFile(target, file->getData());
	writer->drop();
	file->drop();
	scene->drop();
	return good;
}

#include "GameFixtures.h"

} // namespace

int main(int argc, char** argv)
{
	if (argc < 3)
	{
		fprintf(stderr, "usage: prismora-e2e-fixture cube OUTPUT\n");
		return 2;
	}
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	IrrlichtDevice* device = createDeviceEx(parameters);
	if (!device)
		return 1;
	const std::string kind = argv[1];
	bool good = false;
	if (kind == "cube")
		good = writeScene(device, argv[2], "Cube Fixture", 0xFF336699, fillCube);
	else if (kind == "unknown-kind")
		good = writeUnknownKind(device, argv[2]);
	else if (kind == "particles")
		good = writeScene(device, argv[2], "Particle Fixture", 0xFF000000, fillParticles);
	else if (kind == "joystick")
		good = writeScene(device, argv[2], "Joystick Fixture", 0xFF336699, fillJoystick);
	else if (kind == "overlay")
		good = writeScene(device, argv[2], "Overlay Fixture", 0xFF336699, fillOverlay);
	else if (kind == "third-person")
		good = writeScene(device, argv[2], "Third Person Fixture", 0xFF336699, fillThirdPerson);
	else if (kind == "shoot")
		good = writeScene(device, argv[2], "Shoot Fixture", 0xFF336699, fillShoot);
	else if (kind == "patrol" || kind == "model-viewer")
		good = writeGameFixture(device, kind, argv[2]);
	else if (kind == "fps")
		good = writeScene(device, argv[2], "First Person Fixture", 0xFF336699, fillFirstPerson);
	else if (kind == "cube-textures")
	{
		std::vector<SVexelEmbeddedFile> embedded;
		good = true;
		for (int i = 3; i < argc && good; ++i)
		{
			const std::string path = argv[i];
			FILE* probe = fopen(path.c_str(), "rb");
			good = probe != 0;
			if (probe)
				fclose(probe);
			SVexelEmbeddedFile file = { VEXEL_EMBEDDED_TEXTURE, path.substr(path.find_last_of('/') + 1).c_str(),
				readFile(path) };
			embedded.push_back(file);
		}
		good = good && writeScene(device, argv[2], "Cube Fixture", 0xFF336699, fillCube, embedded);
	}
	else if (isStoreFixture(kind))
		good = writeStoreFixture(device, kind, std::vector<std::string>(argv + 2, argv + argc));
	else if (kind == "texture-names" && argc >= 4)
		good = writeTextureNames(device, argv[2], std::vector<std::string>(argv + 3, argv + argc));
	else if (kind == "sound" && (argc == 7 || (argc == 8 && std::string(argv[7]) == "walk")))
		good = writeSound(device, argv[2], argv[3], argv[4], argv[5], static_cast<f32>(atof(argv[6])), argc == 8);
	else if (kind == "counter")
		good = writeScene(device, argv[2], "Counter Fixture", 0xFF336699,
			[](scene::ISceneManager* manager) { fillCounter(manager, "Clicks: 0", true); });
	else if (kind == "counter-reference" && argc == 4)
		good = writeScene(device, argv[2], "Counter Fixture", 0xFF336699,
			[&](scene::ISceneManager* manager) { fillCounter(manager, argv[3], false); });
	else if (kind == "panorama")
		good = writePanorama(device, argv[2]);
	else if (kind == "scene-actions")
		good = writeSceneActions(device, argv[2]);
	else if (kind == "soak" && argc == 4)
		good = writeSoakFixture(device, argv[2], argv[3]);
	else if (kind == "character" && argc == 4)
		good = writeCharacter(device, argv[2], argv[3]);
	else if (isInputFixture(kind))
		good = writeInputFixture(device, kind, argv[2]);
	else if (kind == "check-animation")
	{
		good = checkAnimation(device, argv[2]);
		device->drop();
		return good ? 0 : 1;
	}
	else
		fprintf(stderr, "prismora-e2e-fixture: unknown fixture '%s'\n", kind.c_str());
	device->drop();
	if (!good)
		fprintf(stderr, "prismora-e2e-fixture: could not write %s\n", argv[2]);
	return good ? 0 : 1;
}

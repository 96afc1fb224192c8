/*
 * Runs a real CPlayer on the null driver and checks what it does to scenes, cameras, collision and
 * stored variables when scenes are activated, switched and reloaded. SetUp builds a two-scene
 * document, writes it to a temporary file and lets the player load that file, so what the tests
 * see has passed through the serializer. The environment is redirected to a temporary data folder
 * before the player is made and restored after it is deleted. Log messages are checked by reading
 * the player's log file while it runs. Node ids and triangle counts in the tests come from
 * twoSceneDocument.
 */
#include "TestSupport.h"

#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CWorldTriangleSelector.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "actions/CPMVariablePersistence.h"
#include "actions/IPMVariable.h"
#include "platform/CStoreLockHolder.h"
#include "player/CPlayer.h"
#include "engine/CWrenfoldServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace irr;
using namespace prismora;

namespace
{

//! Scene 0: a start camera, a collidable cube, a cube without collision, a big collidable grid.
//! Scene 1: no camera; default camera placement (1, 2, 3) → (4, 5, 6).
std::vector<u8> twoSceneDocument(IrrlichtDevice* device)
{
	// The drops in this function give up only the local reference. Scenes, managers and nodes are
	// still needed when the document is written at the end, so whatever they were handed to must
	// hold its own reference by then.
	CVexelDocument* document = new CVexelDocument(device, 0);
	for (int index = 0; index < 2; ++index)
	{
		// With false nothing is copied from the device's scene manager, so both scenes start
		// empty.
		scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
		CVexel3DScene* scene = new CVexel3DScene(manager);
		scene->setName(index == 0 ? "first" : "second");
		if (index == 0)
		{
			CVexelCameraSceneNode* camera =
				new CVexelCameraSceneNode(manager->getRootSceneNode(), manager, 5, core::vector3df(0, 0, -30));
			// Marks the camera the player has to pick at the start; the tests find it by its id 5.
			camera->setActive(true);
			camera->drop();
			scene::IMesh* cube = manager->getGeometryCreator()->createCubeMesh();
			// Nodes 10 and 11 share one mesh and differ only in the collision flag, so a
			// difference between them in the world selector can come only from that flag.
			for (int n = 0; n < 2; ++n)
			{
				CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, 10 + n);
				node->setOwnMesh(cube);
				node->setCollisionEnabled(n == 0);
				node->drop();
			}
			cube->drop();
			// 8 by 8 tiles of two triangles give 128, next to the cube's 12; the tests expect 12 +
			// 128 for the whole scene.
			scene::IMesh* grid = manager->getGeometryCreator()->createPlaneMesh(core::dimension2df(1, 1),
				core::dimension2du(8, 8));
			CVexelMeshSceneNode* big = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, 20);
			big->setOwnMesh(grid);
			big->setCollisionEnabled(true);
			big->drop();
			grid->drop();
		}
		else
		{
			// Used when the scene has no camera of its own. All six numbers differ, so a swapped
			// axis or a swapped position and target would show.
			scene->DefaultCameraPosition = core::vector3df(1, 2, 3);
			scene->DefaultCameraTarget = core::vector3df(4, 5, 6);
		}
		manager->drop();
		document->addScene(scene);
		scene->drop();
	}
	document->setStartSceneIndex(0);
	// The header has to be written before the document. The bytes are complete when this returns,
	// so the document can be dropped after it.
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		w.writeHeader();
		document->writeDocument(&w);
	});
	document->drop();
	return bytes;
}

class SceneActivationTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		IrrlichtDevice* writerDevice = test::createNullDevice();
		ASSERT_TRUE(writerDevice);
		// Only the bytes outlive the writing device; the player later makes a device of its own.
		const std::vector<u8> bytes = twoSceneDocument(writerDevice);
		writerDevice->drop();
		// The 4 is the length of '.vxl', which stays behind the replaced X's. The call changes
		// Path in place, so LogPath has to be built again from the final name.
		ASSERT_GE(mkstemps(Path, 4), 0);
		LogPath = std::string(Path) + ".log";
		FILE* f = fopen(Path, "wb");
		ASSERT_TRUE(f);
		fwrite(bytes.data(), 1, bytes.size(), f);
		fclose(f);
		// Path and LogPath are members, so the characters passed on here stay valid until the
		// fixture ends. With Frames at 1 a call of run() makes one frame and returns, which the
		// pending-camera tests rely on.
		SPlayerOptions options;
		options.PlayFile = Path;
		options.HasDriver = true;
		options.Driver = video::EDT_NULL;
		options.Frames = 1;
		options.LogFile = LogPath.c_str();
		// Stored variables go to a data folder of this test, never the user's own.
		char folder[] = "/tmp/prismora-store-XXXXXX";
		ASSERT_TRUE(mkdtemp(folder));
		// Set only once the folder exists. TearDown takes an empty name to mean that there is
		// nothing to remove.
		StoreFolder = folder;
		const char* old = getenv("XDG_DATA_HOME");
		// Kept apart from the value, since a variable that was unset must be unset again and not
		// become an empty one. The value is copied because the pointer from getenv may not survive
		// the setenv below.
		HadDataHome = old != 0;
		SavedDataHome = old ? old : "";
		setenv("XDG_DATA_HOME", folder, 1);
		const char* chosen = getenv(CUserStore::FOLDER_VARIABLE);
		HadChosenStore = chosen != 0;
		SavedChosenStore = chosen ? chosen : "";
		// Cleared so that a store folder chosen in the user's environment cannot take the place of
		// the test's own. This has to happen before the player is made.
		unsetenv(CUserStore::FOLDER_VARIABLE);
		Player = new CPlayer(options);
		ASSERT_TRUE(Player->getDevice());
		ASSERT_EQ(Player->getDocument()->getSceneCount(), 2u);
	}
	void TearDown() override
	{
		// The player goes first: its store is written by the time it ends, which needs the data
		// folder and the redirected environment. Tests that delete it themselves set the pointer
		// to 0, and deleting a null pointer does nothing.
		delete Player;
		unlink(Path);
		unlink(LogPath.c_str());
		if (HadDataHome)
			setenv("XDG_DATA_HOME", SavedDataHome.c_str(), 1);
		else
			unsetenv("XDG_DATA_HOME");
		if (HadChosenStore)
			setenv(CUserStore::FOLDER_VARIABLE, SavedChosenStore.c_str(), 1);
		const std::string remove = "rm -rf '" + StoreFolder + "'";
		if (!StoreFolder.empty() && system(remove.c_str()) != 0)
			ADD_FAILURE() << "could not remove " << StoreFolder;
	}
	// Opens the file anew on each call and gives an empty text if that fails. The tests call it
	// with the player still alive, so a message must have reached the file by the time the call
	// that caused it returns.
	std::string readLog() const
	{
		std::string text;
		FILE* f = fopen(LogPath.c_str(), "r");
		if (!f)
			return text;
		char buffer[4096];
		for (size_t n; (n = fread(buffer, 1, sizeof(buffer), f)) > 0;)
			text.append(buffer, n);
		fclose(f);
		return text;
	}
	// Cameras come in two node types, the engine's own and 'fcam', and a search by type finds only
	// one of them. The array is cleared in between because the search appends; without that the
	// stock cameras would be counted twice.
	u32 cameraCount(scene::ISceneManager* manager) const
	{
		core::array<scene::ISceneNode*> cameras;
		manager->getSceneNodesFromType(scene::ESNT_CAMERA, cameras);
		const u32 stock = cameras.size();
		cameras.clear();
		manager->getSceneNodesFromType(static_cast<scene::ESCENE_NODE_TYPE>(MAKE_IRR_ID('f', 'c', 'a', 'm')), cameras);
		return stock + cameras.size();
	}

	// Declared before LogPath, whose initialiser reads it. Both hold only the template until SetUp
	// has made the file.
	char Path[64] = "/tmp/prismora-activation-XXXXXX.vxl";
	std::string LogPath = std::string(Path) + ".log";
	std::string StoreFolder;
	bool HadChosenStore;
	std::string SavedChosenStore;
	std::string SavedDataHome;
	bool HadDataHome = false;
	CPlayer* Player = 0;
};

TEST_F(SceneActivationTest, StartSceneUsesItsActiveCameraAndCollidableMeshes)
{
	scene::ISceneManager* manager = Player->getCurrentSceneManager();
	ASSERT_EQ(manager, Player->getDocument()->getScene(0)->getSceneManager());
	scene::ICameraSceneNode* camera = manager->getActiveCamera();
	ASSERT_TRUE(camera);
	EXPECT_EQ(camera->getID(), 5);
	EXPECT_TRUE(camera->isInputReceiverEnabled());

	// The cast gives access to the selector's list of parts; the interface the player returns is
	// used elsewhere only for its triangle count.
	CWorldTriangleSelector* world = static_cast<CWorldTriangleSelector*>(Player->getCurrentWorldSelector());
	ASSERT_TRUE(world);
	EXPECT_EQ(CSceneManagerExtension::get(manager)->getWorldSelector(), world);
	// Two of the three meshes: node 11 has collision switched off, so it is missing here and gets
	// no triangle selector of its own either.
	ASSERT_EQ(world->getSelectorCount(), 2u);
	EXPECT_EQ(world->getSelectorNode(0)->getID(), 10);
	EXPECT_EQ(world->getSelectorNode(1)->getID(), 20);
	EXPECT_EQ(world->getTriangleCount(), 12 + 128);
	EXPECT_TRUE(manager->getSceneNodeFromId(10)->getTriangleSelector());
	EXPECT_FALSE(manager->getSceneNodeFromId(11)->getTriangleSelector());
}

TEST_F(SceneActivationTest, DefaultCameraIsMadeOnceAndTheSceneKeepsItsState)
{
	CVexelDocument* document = Player->getDocument();
	scene::ISceneManager* second = document->getScene(1)->getSceneManager();
	Player->activateScene(document->getScene(1));
	ASSERT_EQ(Player->getCurrentSceneManager(), second);
	scene::ICameraSceneNode* camera = second->getActiveCamera();
	ASSERT_TRUE(camera);
	EXPECT_EQ(camera->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_EQ(camera->getTarget(), core::vector3df(4, 5, 6));
	EXPECT_EQ(cameraCount(second), 1u);
	// A scene without collidable meshes still gets a world selector, only an empty one, so callers
	// need no null check here.
	EXPECT_EQ(Player->getCurrentWorldSelector()->getTriangleCount(), 0);

	// Moves the camera away from the default placement, so that one made again on the way back
	// would be noticed by its position as well as by the count.
	camera->setPosition(core::vector3df(7, 7, 7));
	Player->activateScene(document->getScene(0));
	Player->activateScene(document->getScene(1));
	EXPECT_EQ(cameraCount(second), 1u);
	EXPECT_EQ(second->getActiveCamera(), camera);
	EXPECT_EQ(camera->getPosition(), core::vector3df(7, 7, 7));
	// A null scene is ignored and the current one stays.
	Player->activateScene(0);
	EXPECT_EQ(Player->getCurrentSceneManager(), second);
}

TEST_F(SceneActivationTest, PendingCameraOfTheCurrentSceneIsAppliedAfterTheFrame)
{
	scene::ISceneManager* first = Player->getCurrentSceneManager();
	scene::ICameraSceneNode* other = first->addCameraSceneNode(0, core::vector3df(0, 50, 0));
	// Adding a camera makes it the active one, so camera 5 is put back. Otherwise 'other' would be
	// active before the player had done anything.
	first->setActiveCamera(static_cast<scene::ICameraSceneNode*>(first->getSceneNodeFromId(5)));
	// Nothing may change until the frame is over. The refused mesh node after it must not displace
	// this request, since 'other' is still expected once run() returns.
	Player->setPendingCamera(other);
	Player->setPendingCamera(first->getSceneNodeFromId(10)); // a mesh node is no camera: refused
	EXPECT_NE(first->getActiveCamera(), other);
	Player->run(); // one frame
	EXPECT_EQ(Player->getFrameCount(), 1u);
	EXPECT_EQ(first->getActiveCamera(), other);
}

TEST_F(SceneActivationTest, PendingCameraOfAnotherSceneStaysPending)
{
	CVexelDocument* document = Player->getDocument();
	scene::ISceneManager* first = document->getScene(0)->getSceneManager();
	scene::ICameraSceneNode* start = first->getActiveCamera();
	// Belongs to the second scene while the first is current, so the frame must leave the first
	// scene's camera alone.
	scene::ICameraSceneNode* stranger =
		document->getScene(1)->getSceneManager()->addCameraSceneNode(0, core::vector3df(0, 50, 0));
	Player->setPendingCamera(stranger);
	Player->run();
	EXPECT_EQ(first->getActiveCamera(), start);
}

TEST_F(SceneActivationTest, PendingCameraRemovedBeforeTheFrameEndsStaysHarmless)
{
	scene::ISceneManager* first = Player->getCurrentSceneManager();
	scene::ICameraSceneNode* start = first->getActiveCamera();
	scene::ICameraSceneNode* doomed = first->addCameraSceneNode(0, core::vector3df(0, 50, 0));
	// Undoes the activation that adding the camera brought, so that 'start' is active when the
	// request is made.
	first->setActiveCamera(start);
	Player->setPendingCamera(doomed);
	// Its scene lets go of it: only the player's reference keeps it, outside every tree.
	doomed->remove();
	Player->run();
	EXPECT_EQ(first->getActiveCamera(), start);
}

TEST_F(SceneActivationTest, SwitchToSceneByName)
{
	CVexelDocument* document = Player->getDocument();
	Player->switchToScene("second");
	EXPECT_EQ(Player->getCurrentSceneManager(), document->getScene(1)->getSceneManager());
	Player->switchToScene("nowhere");
	// An unknown name and a null one both leave the current scene as it is; the unknown one is
	// also logged.
	Player->switchToScene(0);
	EXPECT_EQ(Player->getCurrentSceneManager(), document->getScene(1)->getSceneManager());
	EXPECT_NE(readLog().find("The scene does not exist: nowhere"), std::string::npos);
	// The current scene again: nothing is prepared twice.
	Player->switchToScene("second");
	EXPECT_EQ(cameraCount(document->getScene(1)->getSceneManager()), 1u);
}

TEST_F(SceneActivationTest, ReloadOfTheCurrentSceneStartsItAfresh)
{
	CVexelDocument* document = Player->getDocument();
	scene::ISceneManager* before = Player->getCurrentSceneManager();
	// Moved away from its place in the file, so that coming back to the origin proves the node was
	// read again.
	before->getSceneNodeFromId(10)->setPosition(core::vector3df(99, 99, 99));
	Player->reloadScene("first");
	scene::ISceneManager* after = Player->getCurrentSceneManager();
	// The old manager may be gone after the reload, so 'before' is only compared as an address and
	// no longer used.
	ASSERT_NE(after, before);
	EXPECT_EQ(after, document->getScene(0)->getSceneManager());
	EXPECT_TRUE(after->getParameters()->getAttributeAsBool("IRR_Reloaded"));
	EXPECT_EQ(after->getSceneNodeFromId(10)->getPosition(), core::vector3df(0, 0, 0));
	ASSERT_TRUE(after->getActiveCamera());
	EXPECT_EQ(after->getActiveCamera()->getID(), 5);
	EXPECT_EQ(Player->getCurrentWorldSelector()->getTriangleCount(), 12 + 128);
	Player->reloadScene("nowhere");
	EXPECT_NE(readLog().find("The scene does not exist: nowhere"), std::string::npos);
}

TEST_F(SceneActivationTest, ReloadOfAnotherSceneWaitsForItsActivation)
{
	CVexelDocument* document = Player->getDocument();
	// The visit prepares the second scene and makes its default camera, which is then moved.
	// Without it there would be no old state for the reload to throw away.
	Player->switchToScene("second");
	scene::ISceneManager* second = document->getScene(1)->getSceneManager();
	second->getActiveCamera()->setPosition(core::vector3df(7, 7, 7));
	Player->switchToScene("first");
	Player->reloadScene("second");
	EXPECT_EQ(Player->getCurrentSceneManager(), document->getScene(0)->getSceneManager());
	// The document holds the new manager at once, although the scene is not prepared until it is
	// activated; position (7, 7, 7) must not reappear then.
	scene::ISceneManager* fresh = document->getScene(1)->getSceneManager();
	EXPECT_NE(fresh, second);
	EXPECT_TRUE(fresh->getParameters()->getAttributeAsBool("IRR_Reloaded"));
	Player->switchToScene("second");
	// Prepared afresh: a new default camera at the scene's default placement.
	ASSERT_TRUE(fresh->getActiveCamera());
	EXPECT_EQ(fresh->getActiveCamera()->getPosition(), core::vector3df(1, 2, 3));
}

TEST_F(SceneActivationTest, VariablesThroughTheControlInterface)
{
	IPMControlInterface* control = CWrenfoldServices::getInstance()->getControlInterface();
	ASSERT_EQ(control, static_cast<IPMControlInterface*>(Player));
	EXPECT_EQ(control->getVariable("score", false), nullptr);
	// With true a missing variable is created, with false the answer is null. A variable that is
	// returned comes with a reference the caller has to drop, also when it is the same object
	// under another spelling: names ignore case.
	IPMVariable* score = control->getVariable("score", true);
	ASSERT_TRUE(score);
	score->setValueAsInt(12);
	IPMVariable* again = control->getVariable("SCORE", false);
	EXPECT_EQ(again, score);
	EXPECT_EQ(again->getValueAsInt(), 12);
	again->drop();
	// A special name of a node that is not in the current scene: nothing, and nothing is created.
	EXPECT_EQ(control->getVariable("#nobody.health", false), nullptr);

	// The flag is false to store and true to load. 12 is stored, the variable is set to 0, and the
	// load must bring 12 back.
	control->storeOrLoadVariable(score, false);
	score->setValueAsInt(0);
	control->storeOrLoadVariable(score, true);
	EXPECT_EQ(score->getValueAsInt(), 12);
	score->drop();
	// The store is the per-user one of this test's data folder, written by the time the player ends.
	delete Player;
	// Keeps TearDown from deleting the player a second time.
	Player = 0;
	struct stat info;
	EXPECT_EQ(stat((StoreFolder + "/prismora/" + CUserStore::DATABASE_FILE_NAME).c_str(), &info), 0);
}

TEST_F(SceneActivationTest, FailedLoadRefusesStoresInItsSceneOnlyAndIsNeverAppliedLater)
{
	const std::string folder = StoreFolder + "/prismora";
	{
		// Puts 41 in the store through a connection of its own, closed at the end of the block
		// before the player needs the file. A load applied late would therefore show as 41.
		CUserStore seed(folder);
		seed.setValue(CPMVariablePersistence::STORE_KEY, "score", "41");
	}
	IPMControlInterface* control = Player;
	IPMVariable* score = control->getVariable("score", true);
	ASSERT_TRUE(score);
	{
		// Another writer keeps readers out until the load has given up.
		test::CStoreLockHolder holder(folder + "/" + CUserStore::DATABASE_FILE_NAME, true);
		// Without the lock the load would succeed and the rest of the test would prove nothing.
		ASSERT_TRUE(holder.isLocked());
		control->storeOrLoadVariable(score, true);
	}
	EXPECT_NE(readLog().find("could not load stored variable 'score' (database is locked)"), std::string::npos);
	// The scene sets its own value; a frame passes with the store readable again.
	score->setValueAsInt(7);
	Player->run();
	EXPECT_EQ(Player->getFrameCount(), 1u);
	// Still the scene's own 7 and still an int: the failed load was not repeated once the store
	// became readable.
	EXPECT_TRUE(score->isInt());
	EXPECT_EQ(score->getValueAsInt(), 7);
	control->storeOrLoadVariable(score, false);
	const std::string refusal = "variable 'score' is not stored: its stored value could not be loaded in this scene";
	EXPECT_NE(readLog().find(refusal), std::string::npos);
	// A reload is the same scene; another scene stores the variable as it is.
	Player->reloadScene("first");
	score->setValueAsInt(8);
	control->storeOrLoadVariable(score, false);
	Player->switchToScene("second");
	score->setValueAsInt(9);
	control->storeOrLoadVariable(score, false);
	Player->switchToScene("first");
	score->setValueAsInt(10);
	control->storeOrLoadVariable(score, false);
	score->drop();
	const std::string log = readLog();
	// The first and the last place of the message are the same, so it was logged once, although
	// the first scene is refused for 7, 8 and 10.
	EXPECT_EQ(log.find(refusal), log.rfind(refusal));
	delete Player;
	Player = 0;
	// Opened after the player is gone, so its writes are finished. 9 came from the second scene;
	// 10, set later back in the first, must not have replaced it.
	CUserStore later(folder);
	std::string value;
	ASSERT_EQ(later.getValue(CPMVariablePersistence::STORE_KEY, "score", value, 100), CUserStore::RESULT_DONE);
	EXPECT_EQ(value, "9");
}

TEST_F(SceneActivationTest, ScriptFacingPlayerState)
{
	Player->setCloseOnEscape(true);
	EXPECT_TRUE(Player->getCloseOnEscape());
	Player->setScriptHandler(CPlayer::SCRIPT_FRAME, "onFrame");
	EXPECT_STREQ(Player->getScriptHandler(CPlayer::SCRIPT_FRAME).c_str(), "onFrame");
	// An empty name clears the handler.
	Player->setScriptHandler(CPlayer::SCRIPT_FRAME, "");
	EXPECT_STREQ(Player->getScriptHandler(CPlayer::SCRIPT_FRAME).c_str(), "");
	Player->setActiveCamera(0);
	// Asked for before the first frame, so run() returns without making one even though the
	// options allow it.
	Player->endProgram();
	Player->run();
	EXPECT_EQ(Player->getFrameCount(), 0u);
}

} // namespace

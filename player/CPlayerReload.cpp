#include "player/CPlayer.h"

#include "document/CGameFile.h"
#include "document/CVexelDocument.h"
#include "document/CVexelScene.h"
#include "engine/CTextConversion.h"
#include "engine/CWorldTriangleSelector.h"
#include "engine/CWrenfoldServices.h"
#include "platform/CFileKind.h"
#include "platform/CPosixReadFile.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

// --reload-on-change: the played document is replaced in place while the game runs; the rest of the
// player is in CPlayer.cpp and CPlayerScenes.cpp.

using namespace irr;

namespace prismora
{

namespace
{
// The marker's first line is all that is shown; more of a file than this is never read.
const u32 MARKER_READ_LIMIT = 4096;

//! The camera named name in the tree below node, or 0.
scene::ICameraSceneNode* findCamera(scene::ISceneNode* node, const core::stringc& name)
{
	if (!node)
		return 0;
	scene::ICameraSceneNode* camera = dynamic_cast<scene::ICameraSceneNode*>(node);
	if (camera && name == node->getName())
		return camera;
	const core::list<scene::ISceneNode*>& children = node->getChildren();
	for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
		if (scene::ICameraSceneNode* found = findCamera(*it, name))
			return found;
	return 0;
}
} // namespace

void CPlayer::startWatching()
{
	const std::string path = Options.PlayFile.c_str();
	if (!Watcher.isReady() || !Watcher.addFile(path) || !Watcher.addFile(path + ".error"))
	{
		fprintf(stderr, "prismora-player: %s will not be reloaded: %s\n", path.c_str(), Watcher.getError().c_str());
		return;
	}
	Watching = true;
	// A compile that failed before the player started has left its marker already.
	readErrorMarker();
}

void CPlayer::checkForChanges()
{
	std::vector<std::string> changed;
	if (!Watcher.poll(0, changed))
	{
		fprintf(stderr, "prismora-player: stopped watching %s: %s\n", Options.PlayFile.c_str(),
			Watcher.getError().c_str());
		Watching = false;
		return;
	}
	// Every event of the frames since the last one is handled once: a burst of writes is one reload.
	const std::string document = Options.PlayFile.c_str();
	for (const std::string& path : changed)
		if (path != document)
			readErrorMarker();
	for (const std::string& path : changed)
		if (path == document)
			reloadDocument();
}

void CPlayer::readErrorMarker()
{
	const core::stringc path = getErrorMarkerPath();
	core::stringc text;
	const CFileKind::E_FILE_KIND kind = CFileKind::getKind(path.c_str());
	const bool present = kind == CFileKind::EFK_REGULAR || kind == CFileKind::EFK_EMPTY;
	if (present)
		if (CPosixReadFile* file = CPosixReadFile::open(path))
		{
			c8 buffer[MARKER_READ_LIMIT + 1];
			const s32 n = file->read(buffer, MARKER_READ_LIMIT);
			file->drop();
			buffer[n > 0 ? n : 0] = 0;
			text = buffer;
			const s32 end = text.findFirstChar("\r\n", 2);
			if (end >= 0)
				text = text.subString(0, end);
			if (text.size() == 0)
				text = "(an empty error marker)";
		}
	if (text.size())
	{
		MessageLine = text;
		MessageFromMarker = true;
	}
	else if (MessageFromMarker)
	{
		MessageLine = "";
		MessageFromMarker = false;
	}
}

bool CPlayer::refuseReload(const core::stringc& reason)
{
	fprintf(stderr, "prismora-player: %s not reloaded, the last good document plays on: %s\n",
		Options.PlayFile.c_str(), reason.c_str());
	const core::stringc line = core::stringc("Not reloaded: ") + reason;
	Console.print(line.c_str());
	MessageLine = line;
	MessageFromMarker = false;
	return false;
}

void CPlayer::releaseScenes()
{
	// The script's node handles and handlers belong to the scenes that go.
	if (ScriptEngine)
	{
		ScriptEngine->releaseNodes();
		ScriptEngine->setSceneManager(0);
		ScriptEngine->drop();
		ScriptEngine = 0;
	}
	for (u32 i = 0; i < SCRIPT_HANDLER_COUNT; ++i)
		ScriptHandlers[i] = "";
	for (u32 i = 0; i < InitializedScenes.size(); ++i)
		InitializedScenes[i].WorldSelector->drop();
	InitializedScenes.clear();
	CurrentWorldSelector = 0;
	if (PendingCamera)
		PendingCamera->drop();
	PendingCamera = 0;
	if (CurrentSceneManager)
		CurrentSceneManager->drop();
	CurrentSceneManager = 0;
}

bool CPlayer::reloadDocument()
{
	if (!Device || !Document || !Options.ReloadOnChange)
		return false;
	core::stringc reason;
	CPosixReadFile* file = CPosixReadFile::open(Options.PlayFile, &reason);
	if (!file)
		return refuseReload(core::stringc("cannot read it: ") + reason);
	SPlayerSettings settings;
	const E_GAME_FILE_KIND kind = CGameFile::examine(file, settings);
	if (kind != GAME_FILE_DOCUMENT)
	{
		file->drop();
		return refuseReload(kind == GAME_FILE_EMPTY ? "the file is empty"
				: kind == GAME_FILE_PUBLISHED ? "it is a published game, not a bare scene document"
											  : "not a scene document (no header at byte 0)");
	}
	io::IReadFile* archive = CGameFile::openDocument(file, settings, Device->getFileSystem());
	CVexelDocument* fresh = new CVexelDocument(Device, SoundEngine);
	// Textures and meshes of the names the playing document uses may have changed too.
	fresh->setReplacesEmbeddedFiles(true);
	const E_VEXEL_LOAD_RESULT result = archive ? fresh->load(archive) : VEXEL_LOAD_NO_FILE;
	if (archive)
		archive->drop();
	// Only a document that loads whole replaces one that plays: half a game would hide the error.
	if (result != VEXEL_LOAD_OK || fresh->getLoadReport().size() || fresh->getSceneCount() == 0)
	{
		const core::stringc why = fresh->getLoadReport().size() ? fresh->getLoadReport()
																: core::stringc("the document has no scene");
		fresh->restoreReplacedFiles();
		fresh->drop();
		file->drop();
		return refuseReload(why);
	}

	// What carries over: the scene by name and the active camera's place.
	core::stringc sceneName;
	for (u32 i = 0; i < Document->getSceneCount(); ++i)
		if (Document->getScene(i)->getSceneManager() == CurrentSceneManager)
			sceneName = Document->getScene(i)->getName();
	scene::ICameraSceneNode* oldCamera = CurrentSceneManager ? CurrentSceneManager->getActiveCamera() : 0;
	const bool hadCamera = oldCamera != 0;
	core::stringc cameraName;
	core::vector3df position, target;
	if (oldCamera)
	{
		oldCamera->updateAbsolutePosition();
		cameraName = oldCamera->getName();
		position = oldCamera->getAbsolutePosition();
		target = oldCamera->getTarget();
	}

	releaseScenes();
	Services->setDocument(fresh);
	Document->drop();
	Document = fresh;
	Document->commitReplacedFiles();
	// The Reload Scene action reads the new file from now on.
	if (ExecutableFile)
		ExecutableFile->drop();
	ExecutableFile = file;
	Settings = settings;
	if (MessageLine.size() && !MessageFromMarker)
		MessageLine = "";

	updateWindowCaption(false);
	createScriptEngine();
	CVexelScene* scene = sceneName.size() ? Document->getSceneByName(sceneName) : 0;
	activateScene(scene ? scene : Document->getCurrentScene());
	if (hadCamera && CurrentSceneManager)
	{
		scene::ICameraSceneNode* camera = CurrentSceneManager->getActiveCamera();
		if (!camera || cameraName != camera->getName())
			camera = findCamera(CurrentSceneManager->getRootSceneNode(), cameraName);
		if (camera)
		{
			CurrentSceneManager->setActiveCamera(camera);
			core::vector3df local = position;
			if (scene::ISceneNode* parent = camera->getParent())
			{
				parent->updateAbsolutePosition();
				core::matrix4 inverse;
				if (parent->getAbsoluteTransformation().getInverse(inverse))
					inverse.transformVect(local);
			}
			camera->setPosition(local);
			camera->updateAbsolutePosition();
			camera->setTarget(target);
		}
	}
	runStartupScript();
	if (CVexelScene* playing = Document->getCurrentScene())
		traceSceneChange(ITraceSink::ETSC_DOCUMENT_RELOAD, playing->getName().c_str(), ITraceSink::ETR_DONE);
	// Last, so that the line in the log means the next frame shows the new document.
	Console.print((core::stringc("Reloaded ") + Options.PlayFile).c_str());
	return true;
}

void CPlayer::drawMessageLine(video::IVideoDriver* driver)
{
	gui::IGUIFont* font = Device->getGUIEnvironment()->getBuiltInFont();
	const core::stringw text = CTextConversion::utf8ToWide(MessageLine);
	const core::dimension2d<u32> screen = driver->getScreenSize();
	const s32 height = static_cast<s32>(font ? font->getDimension(L"Ag").Height : 10) + 6;
	const core::rect<s32> strip(0, static_cast<s32>(screen.Height) - height, static_cast<s32>(screen.Width),
		static_cast<s32>(screen.Height));
	driver->draw2DRectangle(video::SColor(255, 160, 0, 0), strip);
	if (font)
		font->draw(text, core::rect<s32>(strip.UpperLeftCorner.X + 4, strip.UpperLeftCorner.Y + 3,
			strip.LowerRightCorner.X - 4, strip.LowerRightCorner.Y), video::SColor(255, 255, 255, 255), false,
			false, &strip);
}

} // namespace prismora

#include "CFuzzSeeds.h"
#include "CFuzzPlayer.h"
#include "CFuzzScene.h"
#include "CFuzzScriptWriter.h"

#include "actions/CPMActionExecuteJavaScript.h"
#include "actions/CPMActionFactory.h"
#include "actions/CPMActionHandler.h"
#include "actions/IPMAction.h"
#include "actions/PMActionTypes.h"
#include "behaviors/CVexelAnimatorOnFirstFrame.h"
#include "behaviors/CVexelAnimatorTimer.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "document/CMemoryWriteFile.h"
#include "document/CVexelSerializer.h"
#include "document/SPlayerSettings.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/IVexelSerializationSupport.h"
#include "scripting/ScriptNativeTable.h"

#include <cstdio>
#include <functional>
#include <sys/stat.h>

using namespace irr;

namespace prismora
{

namespace
{

bool writeFile(const std::string& path, const std::vector<u8>& bytes)
{
	FILE* file = fopen(path.c_str(), "wb");
	if (!file)
	{
		fprintf(stderr, "prismora-fuzz-seeds: cannot write %s\n", path.c_str());
		return false;
	}
	const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
	return fclose(file) == 0 && written;
}

std::vector<u8> serialize(const std::function<void(CVexelSerializer&)>& body)
{
	CMemoryWriteFile* file = new CMemoryWriteFile();
	CVexelSerializer* writer = new CVexelSerializer(file);
	body(*writer);
	writer->drop();
	std::vector<u8> bytes = file->getData();
	file->drop();
	return bytes;
}

//! Every action type once, with defaults; one reference for the caller.
CPMActionHandler* everyAction(IrrlichtDevice* device)
{
	CPMActionHandler* list = new CPMActionHandler(0, device);
	for (u32 i = 0; i < CPMActionFactory::getEntryCount(); ++i)
		if (IPMAction* action = CPMActionFactory::createAction(CPMActionFactory::getEntry(i).Type, 0, device))
		{
			list->addAction(action);
			action->drop();
		}
	return list;
}

//! Points every node reference of the action's attributes at the current node (id -1) or at a node id,
//! names a variable where it takes one, and gives its nested lists (If, Shoot, ...) a few actions of their
//! own.
void retarget(IrrlichtDevice* device, IPMAction* action, s32 id)
{
	io::SAttributeReadWriteOptions options;
	options.Flags = VEXEL_EARWF_DOCUMENT_FIELDS;
	io::IAttributes* attributes = device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
	action->serializeAttributes(attributes, 0, &options);
	CPMActionHandler* nested = new CPMActionHandler(0, device);
	for (s32 type : { PM_ACTION_EXECUTE_JAVASCRIPT, PM_ACTION_SET_OR_CHANGE_A_VARIABLE, PM_ACTION_DELETE_SCENE_NODE })
		if (IPMAction* inner = CPMActionFactory::createAction(type, 0, device))
		{
			nested->addAction(inner);
			inner->drop();
		}
	for (u32 i = 0; i < attributes->getAttributeCount(); ++i)
	{
		const s32 index = static_cast<s32>(i);
		const std::string name = attributes->getAttributeName(index);
		const auto endsWith = [&name](const std::string& end) {
			return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
		};
		if (endsWith(" (current node)"))
			attributes->setAttribute(index, id == -1);
		else if (endsWith(" (id)"))
			attributes->setAttribute(index, id);
		else if (CPMActionHandler::getAttributeKind(attributes, name.c_str()) == PM_ATTRIBUTE_TYPE_ACTION_LIST)
			CPMActionHandler::writeListAttribute(attributes, name.c_str(), nested, &options);
		else if (attributes->getAttributeType(index) == io::EAT_STRING && name.find("Variable") != std::string::npos)
			attributes->setAttribute(index, "score");
		else if (attributes->getAttributeType(index) == io::EAT_STRING && name == "Value")
			attributes->setAttribute(index, "3");
	}
	nested->drop();
	action->deserializeAttributes(attributes, 0, &options);
	attributes->drop();
}

bool writeActionLists(IrrlichtDevice* device, const std::string& folder)
{
	// What the actions act on: the node whose trigger runs the list (-1), the cube and camera, and a node
	// of every type the node factory makes (CFuzzScene's ids).
	std::vector<s32> targets = { -1, 2, 1 };
	for (u32 i = 0; i < CVexelNodeFactory::getEntryCount(); ++i)
		targets.push_back(static_cast<s32>(100 + i));
	bool good = true;
	for (u32 i = 0; i < CPMActionFactory::getEntryCount(); ++i)
	{
		const CPMActionFactory::SEntry& entry = CPMActionFactory::getEntry(i);
		for (size_t t = 0; t <= targets.size(); ++t)
		{
			IPMAction* action = CPMActionFactory::createAction(entry.Type, 0, device);
			if (!action)
				break;
			// The first as made, the others aimed at a target each.
			if (t > 0)
				retarget(device, action, targets[t - 1]);
			CPMActionHandler* list = new CPMActionHandler(0, device);
			list->addAction(action);
			action->drop();
			const std::string name = std::string(entry.ClassName) + (t ? "-" + std::to_string(targets[t - 1]) : "");
			good = writeFile(folder + "/" + name + ".bin", serialize([list](CVexelSerializer& w) { list->writeData(&w); })) &&
				good;
			list->drop();
		}
	}
	CPMActionHandler* all = everyAction(device);
	good = writeFile(folder + "/every-action.bin", serialize([all](CVexelSerializer& w) { all->writeData(&w); })) && good;
	all->drop();
	// Scripts run from inside the scene's animation: removing the node whose trigger runs the list.
	const char* const scripts[] = { "pmbRemoveSceneNode(pmbGetSceneNodeFromName('cube'))",
		"pmbSwitchToScene('second')", "pmbCloneSceneNode(pmbGetSceneNodeFromName('rider'))" };
	for (u32 i = 0; i < sizeof(scripts) / sizeof(scripts[0]); ++i)
	{
		CPMActionHandler* list = new CPMActionHandler(0, device);
		CPMActionExecuteJavaScript* action = new CPMActionExecuteJavaScript();
		action->Text = scripts[i];
		list->addAction(action);
		action->drop();
		good = writeFile(folder + "/script-" + std::to_string(i) + ".bin",
				   serialize([list](CVexelSerializer& w) { list->writeData(&w); })) && good;
		list->drop();
	}
	return good;
}

bool writeBehaviors(IrrlichtDevice* device, const std::string& folder)
{
	bool good = true;
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	const u32 nodes = static_cast<u32>(CFuzzScene::getNodeNames().size()) + 1;
	for (u32 i = 0; i < CVexelBehaviorFactory::getEntryCount(); ++i)
	{
		const CVexelBehaviorFactory::SEntry& entry = CVexelBehaviorFactory::getEntry(i);
		SVexelCreatedBehavior created = CVexelBehaviorFactory::createBehavior(entry.Type, manager, 0);
		if (!created.Behavior)
			continue;
		CPMActionHandler* list = everyAction(device);
		if (entry.Type == VEXEL_BEHAVIOR_ON_FIRST_FRAME)
			static_cast<CVexelAnimatorOnFirstFrame*>(created.Behavior)->setAction(list);
		else if (entry.Type == VEXEL_BEHAVIOR_TIMER)
			static_cast<CVexelAnimatorTimer*>(created.Behavior)->setAction(list);
		list->drop();
		// On a different node each, some with keys and the left button held.
		for (u32 variant = 0; variant < 2; ++variant)
		{
			std::vector<u8> bytes = { static_cast<u8>((i * 3 + variant * 7) % nodes),
				static_cast<u8>(variant ? 0x85 : 0) };
			const std::vector<u8> body = serialize([&](CVexelSerializer& w) {
				w.writeInt(entry.Type);
				if (created.Payload)
					created.Payload->writeData(&w);
			});
			bytes.insert(bytes.end(), body.begin(), body.end());
			good = writeFile(folder + "/" + entry.ClassName + "-" + std::to_string(variant) + ".bin", bytes) && good;
		}
		created.Behavior->drop();
	}
	manager->drop();
	return good;
}

bool writeSettings(IrrlichtDevice* device, const std::string& folder)
{
	// fuzz_settings puts a 64-byte stand-in executable before the document.
	const u32 documentSize = static_cast<u32>(CFuzzScene::createDocument(device).size());
	struct SCase
	{
		const char* Name;
		std::vector<std::string> Arguments;
		bool Record;
		s32 Width;
		u8 Driver;
		const char* LoadingText;
	};
	const SCase cases[] = {
		{ "bare", { "game.bin" }, false, 640, 4, "" },
		{ "published", {}, true, 640, 4, "Loading $PROGRESS$" },
		{ "debug", { "-debug", "--frames=2", "--fixed-step=16" }, true, 800, 0, "Wait" },
		{ "script", { "-script:script.js", "--script-timeout=1", "-windowed" }, true, 320, 5, "" },
		{ "files", { "--log", "log.txt", "--trace=trace.txt", "--store=store", "--show-fps" }, true, 100000, 2, "" },
		{ "screenshot", { "--screenshot=shot.png", "--driver=null", "--frames", "1" }, true, 64, 1, "caf\xc3\xa9" },
		{ "help", { "--help" }, true, 640, 4, "" },
		{ "unknown", { "--unknown", "x" }, true, -1, 200, "" },
	};
	bool good = true;
	for (const SCase& c : cases)
	{
		std::vector<u8> bytes;
		for (size_t i = 0; i < c.Arguments.size(); ++i)
		{
			if (i)
				bytes.push_back(0);
			bytes.insert(bytes.end(), c.Arguments[i].begin(), c.Arguments[i].end());
		}
		if (c.Record)
		{
			SPlayerSettings settings;
			settings.DocumentOffset = 64;
			settings.DocumentLength = documentSize;
			settings.Width = c.Width;
			settings.Height = c.Width * 3 / 4;
			settings.DriverType = c.Driver;
			settings.LoadingText = c.LoadingText;
			u8 record[SPlayerSettings::RECORD_SIZE];
			settings.toBytes(record);
			// Without arguments the record alone; otherwise a NUL ends the last argument.
			if (!bytes.empty())
				bytes.push_back(0);
			bytes.insert(bytes.end(), record, record + SPlayerSettings::RECORD_SIZE);
		}
		good = writeFile(folder + "/" + c.Name + ".bin", bytes) && good;
	}
	return good;
}

bool writeScripts(IrrlichtDevice* device, const std::string& folder)
{
	const CFuzzScriptWriter writer(CFuzzPlayer::getCallableNatives(), CFuzzScene::getNodeNames(),
		CFuzzScene::getPropertyNames(device), CFuzzScene::getVariableNames());
	const u8 cube = static_cast<u8>(CFuzzScriptWriter::findName(writer.getNodeNames(), "cube"));
	const u8 rider = static_cast<u8>(CFuzzScriptWriter::findName(writer.getNodeNames(), "rider"));
	const std::vector<const SScriptNativeEntry*> natives = CFuzzPlayer::getCallableNatives();
	bool good = true;
	// Every native with the arguments its row asks for (vectors, or numbers in their place) on the cube, and
	// on a node removed before.
	for (size_t i = 0; i < writer.getNativeCount(); ++i)
	{
		for (bool numbers : { false, true })
		{
			std::vector<u8> bytes;
			writer.encodeCall(i, "cube", numbers, bytes);
			good = writeFile(folder + "/native-" + std::to_string(i) + (numbers ? "-numbers" : "") + ".bin", bytes) &&
				good;
		}
		// The mesh buffer natives on buffers of the other vertex types too.
		if (std::string(natives[i]->Name).find("MeshBuffer") != std::string::npos)
		{
			std::vector<u8> layers;
			writer.encodeCall(i, "layers", false, layers);
			good = writeFile(folder + "/native-" + std::to_string(i) + "-layers.bin", layers) && good;
		}
		// In a frame handler (slot 0, the fifth registration), where the drawing natives draw.
		std::vector<u8> handled = { CFuzzScriptWriter::OP_HANDLER, 0, 4, 1 };
		writer.encodeCall(i, "cube", false, handled);
		good = writeFile(folder + "/native-" + std::to_string(i) + "-frame.bin", handled) && good;
		// Keep the rider (form 3 by name), remove it (kept handle 0), then call with its name again.
		std::vector<u8> stale = { CFuzzScriptWriter::OP_KEEP_NODE, 3, 0, rider, CFuzzScriptWriter::OP_REMOVE_NODE, 0,
			0 };
		writer.encodeCall(i, "rider", false, stale);
		good = writeFile(folder + "/native-" + std::to_string(i) + "-removed.bin", stale) && good;
	}
	using W = CFuzzScriptWriter;
	u32 setProperty = 0;
	for (size_t i = 0; i < natives.size(); ++i)
		if (std::string(natives[i]->Name) == "pmbSetSceneNodeProperty")
			setProperty = static_cast<u32>(i);
	const u8 position = static_cast<u8>(CFuzzScriptWriter::findName(writer.getPropertyNames(), "Position"));
	const std::vector<std::vector<u8>> sequences = {
		// Keep the cube, switch scenes, remove the kept cube, switch back.
		{ W::OP_KEEP_NODE, 3, 0, cube, W::OP_SWITCH_SCENE, 1, W::OP_REMOVE_NODE, 0, 0, W::OP_SWITCH_SCENE, 0 },
		// A frame handler (slot 0, the fifth registration) whose body registers another handler.
		{ W::OP_HANDLER, 0, 4, 2, W::OP_HANDLER, 1, 4, 1, W::OP_REMOVE_NODE, 3, 0, cube, W::OP_KEEP_NODE, 2, 0 },
		// The triggers' function removes the node whose timer calls it.
		{ W::OP_ACTION, 1, W::OP_REMOVE_NODE, 3, 0, cube },
		// Setting the cube's position to a vector whose x getter removes the cube during the call.
		{ W::OP_CALL, static_cast<u8>(setProperty), static_cast<u8>(setProperty >> 8), 0, 1, 3, 0, cube, 1, position,
			0, W::VALUE_CALLBACK, 0, 0, 0, 0, 0, 1, W::OP_REMOVE_NODE, 3, 0, cube, 0, 0 },
		// A key handler that clones the cube, then key and mouse events before the first frame.
		{ W::OP_HANDLER, 2, 0, 1, W::OP_CLONE_NODE, 3, 0, cube, W::OP_EVENT, 0, 38, W::OP_EVENT, 2, 0, W::OP_EVENT, 1,
			38 },
		// A frame handler throwing an object whose toString, called to report it, removes the cube.
		{ W::OP_HANDLER, 0, 4, 1, W::OP_THROW, W::VALUE_CALLBACK, 0, 0, 0, 1, W::OP_REMOVE_NODE, 3, 0, cube, 0, 0, 0,
			0 },
		// A start-up script and a frame handler that never end.
		{ W::OP_HANDLER, 1, 4, 1, W::OP_SPIN, W::OP_SPIN },
	};
	for (size_t i = 0; i < sequences.size(); ++i)
		good = writeFile(folder + "/sequence-" + std::to_string(i) + ".bin", sequences[i]) && good;
	return good;
}

void prefixValue(SceneJson& value, const std::string& prefix)
{
	if (value.is_object())
	{
		for (auto it = value.begin(); it != value.end(); ++it)
		{
			const bool names = it.key() == "file" || it.key() == "include" || it.key() == "import";
			if (names && it.value().is_string())
				it.value() = prefix + it.value().get<std::string>();
			else
				prefixValue(it.value(), prefix);
		}
	}
	else if (value.is_array())
		for (SceneJson& element : value)
			prefixValue(element, prefix);
}

} // namespace

bool CFuzzSeeds::writeRecordSeeds(IrrlichtDevice* device, const std::string& folder)
{
	for (const char* kind : { "action_list", "behavior", "settings", "script" })
		mkdir((folder + "/" + kind).c_str(), 0755);
	bool good = writeActionLists(device, folder + "/action_list");
	good = writeBehaviors(device, folder + "/behavior") && good;
	good = writeSettings(device, folder + "/settings") && good;
	return writeScripts(device, folder + "/script") && good;
}

void CFuzzSeeds::prefixSideFiles(SceneJson& json, const std::string& prefix)
{
	prefixValue(json, prefix);
}

} // namespace prismora

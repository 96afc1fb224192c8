// The overview's JSON view: the same content as the readable tree, for tools.
#include "authoring/CDocumentOverview.h"

#include "document/VexelTags.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>

using namespace irr;
using json = nlohmann::ordered_json;

namespace prismora
{

namespace
{

//! A float as the shortest decimal that reads back as it, not as the double it widens to (0.4f is not 0.4).
double number(f32 value)
{
	// formatNumber turns 0.4f into "0.4", and strtod gives the double nearest to that text, so the
	// dump prints 0.4 and not 0.4000000059604645.
	return std::strtod(CDocumentOverview::formatNumber(value).c_str(), 0);
}

json vector(const core::vector3df& v)
{
	return json::array({ number(v.X), number(v.Y), number(v.Z) });
}

// JSON has no hexadecimal numbers, so colours go out as strings, padded to eight digits: 0xFF
// becomes "0x000000FF".
std::string hex(u32 value)
{
	c8 text[16];
	snprintf(text, sizeof(text), "0x%08X", value);
	return text;
}

// A field holds its value as text; this turns it back into a typed JSON value. Types without a
// case of their own stay strings.
json fieldValue(const SListedField& field)
{
	switch (field.Type)
	{
	case io::EAT_BOOL:
		// Only the exact text "true" gives true; "1" or "True" would give false.
		return field.Value == "true";
	case io::EAT_INT:
		return std::strtol(field.Value.c_str(), 0, 10);
	case io::EAT_FLOAT:
		return std::strtod(field.Value.c_str(), 0);
	case io::EAT_VECTOR3D:
	{
		// The zeros remain for components sscanf does not reach: "1, 2" gives [1, 2, 0]. Parsing
		// into doubles keeps "0.4" as 0.4.
		double x = 0, y = 0, z = 0;
		sscanf(field.Value.c_str(), "%lf, %lf, %lf", &x, &y, &z);
		return json::array({ x, y, z });
	}
	default:
		return field.Value;
	}
}

json fieldsJson(const std::vector<SListedField>& fields)
{
	// Starting from object() gives {} for no fields, where an untouched json would be null. If a
	// name occurs twice, the later value replaces the earlier one.
	json out = json::object();
	for (const SListedField& field : fields)
		out[field.Name] = fieldValue(field);
	return out;
}

// An action can hold lists of its own, so this calls itself for each action and goes as deep as
// the lists are nested.
json listsJson(const std::vector<SListedList>& lists)
{
	json out = json::array();
	for (const SListedList& list : lists)
	{
		json actions = json::array();
		for (const SListedAction& action : list.Actions)
			actions.push_back({ { "type", action.Type }, { "class", action.ClassName }, { "fields", fieldsJson(action.Fields) },
				{ "lists", listsJson(action.Lists) } });
		// In braces, nlohmann::json builds an object only if every element is a pair that starts
		// with a string; otherwise it builds an array. Keep the keys strings.
		out.push_back({ { "name", list.Name }, { "actions", actions } });
	}
	return out;
}

json behaviorsJson(const std::vector<SListedBehavior>& behaviors)
{
	json out = json::array();
	for (const SListedBehavior& behavior : behaviors)
		out.push_back({ { "type", behavior.Type }, { "class", behavior.ClassName }, { "fields", fieldsJson(behavior.Fields) },
			{ "lists", listsJson(behavior.Lists) } });
	return out;
}

// Converts the children first, by recursion, so the returned object holds the whole subtree. The
// stack use grows with the depth of the node tree.
json nodeJson(const SListedNode& node)
{
	json children = json::array();
	for (const SListedNode& child : node.Children)
		children.push_back(nodeJson(child));
	// ordered_json keeps the order written here, so a node's own values stand before its children.
	return { { "type", node.TypeCode }, { "class", node.ClassName }, { "name", node.Name }, { "id", node.Id },
		{ "position", vector(node.Position) }, { "visible", node.Visible }, { "behaviors", behaviorsJson(node.Behaviors) },
		{ "children", children } };
}

const c8* fileKindName(E_GAME_FILE_KIND kind)
{
	switch (kind)
	{
	case GAME_FILE_PUBLISHED:
		return "published game";
	case GAME_FILE_DOCUMENT:
		return "bare document";
	case GAME_FILE_EMPTY:
		return "empty";
	default:
		return "other";
	}
}

// The kind is a set of bits and the first match wins: with the texture and sound bits both set the
// result is "texture". The caller also writes the raw number as kindFlags, so the other bits are
// not lost.
const c8* embeddedKind(s32 kind)
{
	if (kind & VEXEL_EMBEDDED_TEXTURE)
		return "texture";
	if (kind & VEXEL_EMBEDDED_SOUND)
		return "sound";
	if (kind & VEXEL_EMBEDDED_SKINNED_MESH)
		return "animated mesh";
	return "unknown";
}

} // namespace

std::string CDocumentOverview::toJson(const SDocumentOverview& in)
{
	json out;
	out["file"] = { { "kind", fileKindName(in.FileKind) }, { "size", in.FileSize } };
	// The settingsRecord key is present for every file kind. It is null unless the file is a
	// published game, so a tool can test the value instead of looking for the key.
	const SPlayerSettings& r = in.PlayerSettings;
	if (in.FileKind == GAME_FILE_PUBLISHED)
		out["settingsRecord"] = { { "documentOffset", r.DocumentOffset }, { "documentLength", r.DocumentLength },
			{ "width", r.Width }, { "height", r.Height }, { "fullscreen", r.Fullscreen }, { "driverType", r.DriverType },
			{ "stencil", r.Stencil }, { "vsync", r.VSync }, { "zBufferBits", r.ZBufferBits }, { "colorBits", r.ColorBits },
			{ "antialias", r.AntiAlias }, { "loadingColor", hex(r.LoadingColor.color) },
			{ "loadingText", r.LoadingText.c_str() } };
	else
		out["settingsRecord"] = nullptr;
	out["loadResult"] = static_cast<s32>(in.LoadResult);
	// Skipped chunks do not count against completeness: with three entries in Skipped and none in
	// Problems this is still true.
	out["complete"] = in.hasDocument() && in.Problems.empty();
	// Without a document the keys from settings to counts are left out altogether, while the
	// skipped and problems keys below are still written.
	if (in.hasDocument())
	{
		const SDocumentSettings& s = in.Settings;
		out["settings"] = { { "title", s.Title.c_str() }, { "flags", s.Flags }, { "showFrameRate", s.showsFrameRate() },
			{ "loadingScreenColor", hex(s.LoadingScreenColor.color) },
			{ "loadingScreenText", s.LoadingScreenText.c_str() },
			{ "windowWidth", s.WindowsTarget[0] }, { "windowHeight", s.WindowsTarget[1] },
			{ "driverType", s.WindowsTarget[2] }, { "applicationIdentifier", s.ApplicationIdentifier.c_str() },
			{ "applicationText", s.ApplicationText.c_str() }, { "applicationVersion", s.ApplicationVersion.c_str() } };
		out["script"] = { { "size", in.ScriptSize }, { "firstLine", in.ScriptFirstLine } };
		// A negative index means that there is no start scene, and it is written as it is.
		out["startScene"] = in.StartSceneIndex;
		json scenes = json::array();
		for (const SListedScene& scene : in.Scenes)
		{
			json entry = { { "kind", scene.Kind == VEXEL_SCENE_PANORAMA ? "panorama" : "3D" }, { "name", scene.Name },
				{ "start", scene.Start }, { "background", hex(scene.Background.color) } };
			if (scene.Kind == VEXEL_SCENE_3D)
				entry["defaultCamera"] = { { "position", vector(scene.DefaultCameraPosition) },
					{ "target", vector(scene.DefaultCameraTarget) } };
			entry["rootBehaviors"] = behaviorsJson(scene.RootBehaviors);
			json nodes = json::array();
			for (const SListedNode& n : scene.Nodes)
				nodes.push_back(nodeJson(n));
			entry["nodes"] = nodes;
			scenes.push_back(entry);
		}
		out["scenes"] = scenes;
		// Offsets count from the document's first byte. In a published game, offset 100 with a
		// documentOffset of 5000 is byte 5100 of the file.
		json files = json::array();
		for (const SListedFile& file : in.EmbeddedFiles)
			files.push_back({ { "kind", embeddedKind(file.Kind) }, { "kindFlags", file.Kind }, { "name", file.Name },
				{ "size", file.Size }, { "offset", file.Offset }, { "complete", file.Complete } });
		out["embeddedFiles"] = files;
		const SOverviewCounts& c = in.Counts;
		out["counts"] = { { "scenes", c.Scenes }, { "nodes", c.Nodes }, { "behaviors", c.Behaviors },
			{ "actions", c.Actions }, { "embeddedFiles", c.EmbeddedFiles } };
	}
	out["skipped"] = in.Skipped;
	// Skipped stops growing at its limit but the count goes on, so the difference tells how many
	// entries are not listed.
	out["skippedCount"] = in.SkippedCount;
	out["problems"] = in.Problems;
	// Names in documents need not be UTF-8: replace what is not, rather than refuse the whole view.
	return out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace prismora

// The overview's readable tree.
#include "authoring/CDocumentOverview.h"

#include "document/VexelTags.h"

#include <cstdio>

using namespace irr;

namespace prismora
{

namespace
{

//! Longest text value shown in full; longer ones are cut, their size said.
const size_t SHOWN_TEXT = 72;

//! A text in quotes on one line: control characters, quotes and backslashes escaped, long texts cut.
std::string quote(const std::string& text)
{
	// The limit counts bytes of the source, not of the result: 72 line breaks come out as 144
	// characters. A cut can fall inside a multi-byte character.
	std::string out = "\"";
	const size_t shown = text.size() > SHOWN_TEXT ? SHOWN_TEXT : text.size();
	for (size_t i = 0; i < shown; ++i)
	{
		// With a signed char, bytes from 0x80 up would be negative and pass the test for control
		// characters below. As u8 they are copied unchanged, which keeps UTF-8 text readable.
		const u8 c = static_cast<u8>(text[i]);
		if (c == '"' || c == '\\')
			(out += '\\') += static_cast<char>(c);
		else if (c == '\n')
			out += "\\n";
		else if (c < 0x20 || c == 0x7f)
		{
			c8 escaped[8];
			snprintf(escaped, sizeof(escaped), "\\x%02X", c);
			out += escaped;
		}
		else
			out += static_cast<char>(c);
	}
	// The closing quote comes before the remark on the size, so the remark cannot be taken for
	// part of the text.
	out += '"';
	if (shown < text.size())
		out += "... (" + std::to_string(text.size()) + " bytes)";
	return out;
}

std::string number(f32 value)
{
	return CDocumentOverview::formatNumber(value);
}

std::string vector(const core::vector3df& v)
{
	return "(" + number(v.X) + ", " + number(v.Y) + ", " + number(v.Z) + ")";
}

std::string hex(u32 value)
{
	c8 text[16];
	snprintf(text, sizeof(text), "0x%08X", value);
	return text;
}

// Zero takes the plural: "0 nodes", "1 node", "2 nodes".
std::string plural(size_t count, const c8* one, const c8* many)
{
	return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Text values are quoted because they may hold commas or line breaks. Vectors get parentheses,
// since their commas would otherwise look like the ones between fields.
std::string fieldText(const SListedField& field)
{
	switch (field.Type)
	{
	case io::EAT_STRING:
	case io::EAT_ENUM:
	case io::EAT_TEXTURE:
		return field.Name + "=" + quote(field.Value);
	case io::EAT_VECTOR3D:
		return field.Name + "=(" + field.Value + ")";
	default:
		return field.Name + "=" + field.Value;
	}
}

// The first field brings the colon and the later ones a comma, giving ": speed=2, loop=true".
// Without fields the result is empty, and the caller's line ends after the class name.
std::string fieldsText(const std::vector<SListedField>& fields)
{
	std::string out;
	for (const SListedField& field : fields)
		out += (out.empty() ? ": " : ", ") + fieldText(field);
	return out;
}

// Collects the tree line by line in Out. Each method is given the indent of its own first line and
// passes larger ones down, so nesting in the data becomes indentation.
class CTextTree
{
public:
	// Each level is two spaces, so indent 3 starts with six. The text must hold no line breaks,
	// which is why names go through quote before they get here.
	void line(u32 indent, const std::string& text) { Out += std::string(2 * indent, ' ') + text + "\n"; }

	// A list stands at indent, its actions one level deeper and the lists of those actions two
	// levels deeper, through the recursive call.
	void writeLists(u32 indent, const std::vector<SListedList>& lists)
	{
		for (const SListedList& list : lists)
		{
			line(indent, list.Name + ": " + (list.Actions.empty() ? "no actions" : plural(list.Actions.size(), "action", "actions")));
			for (const SListedAction& action : list.Actions)
			{
				line(indent + 1, "action " + std::to_string(action.Type) + " " + action.ClassName + fieldsText(action.Fields));
				writeLists(indent + 2, action.Lists);
			}
		}
	}

	void behaviors(u32 indent, const std::vector<SListedBehavior>& behaviors)
	{
		for (const SListedBehavior& behavior : behaviors)
		{
			line(indent, "behavior " + std::to_string(behavior.Type) + " " + behavior.ClassName + fieldsText(behavior.Fields));
			writeLists(indent + 1, behavior.Lists);
		}
	}

	void node(u32 indent, const SListedNode& node)
	{
		line(indent, node.TypeCode + " " + quote(node.Name) + " id " + std::to_string(node.Id) + " at " +
				vector(node.Position) + (node.Visible ? "" : " (hidden)"));
		// Behaviors share the indent of the child nodes and come before them; the word "behavior"
		// at the start of the line tells them apart.
		behaviors(indent + 1, node.Behaviors);
		// The parameter hides the method of the same name, so the recursive call needs this->.
		for (const SListedNode& child : node.Children)
			this->node(indent + 1, child);
	}

	std::string Out;
};

// The tests run in order and the first set bit decides, so sound and mesh bits together read
// "sound".
const c8* embeddedKind(s32 kind)
{
	if (kind & VEXEL_EMBEDDED_TEXTURE)
		return "texture";
	if (kind & VEXEL_EMBEDDED_SOUND)
		return "sound";
	if (kind & VEXEL_EMBEDDED_SKINNED_MESH)
		return "animated mesh";
	return "unknown kind";
}

// Indexed by the driver type number, so the order must stay that of Irrlicht's driver types. The
// test against 6 in toText matches the length of this table; change both together.
const c8* const DRIVER_NAMES[] = { "null", "software", "burnings", "direct3d8", "direct3d9", "opengl" };

} // namespace

std::string CDocumentOverview::toText(const SDocumentOverview& in)
{
	CTextTree tree;
	const SPlayerSettings& record = in.PlayerSettings;
	if (in.FileKind == GAME_FILE_PUBLISHED)
	{
		tree.line(0, "published game: " + std::to_string(in.FileSize) + " bytes, the document " +
				std::to_string(record.DocumentLength) + " bytes at byte " + std::to_string(record.DocumentOffset) +
				" (byte positions below count from the document's first byte)");
		// Driver type 4 reads "direct3d9" from the table, and numbers from 6 up have no entry and
		// are shown as "direct3d9" too.
		tree.line(1, "settings record: " + std::to_string(record.Width) + " x " + std::to_string(record.Height) + ", " +
				(record.Fullscreen ? "full screen" : "windowed") + ", driver " +
				(record.DriverType < 6 ? DRIVER_NAMES[record.DriverType] : "direct3d9") + ", colour bits " +
				std::to_string(record.ColorBits) + ", z-buffer bits " + std::to_string(record.ZBufferBits) +
				(record.VSync ? ", vsync" : "") + (record.Stencil ? ", stencil" : "") +
				(record.AntiAlias ? ", antialias" : ""));
		// The settings record has its own loading text and colour, apart from those in the
		// document settings below, and the two can differ.
		tree.line(1, "loading screen: " + quote(record.LoadingText.c_str()) + " on " + hex(record.LoadingColor.color));
	}
	else if (in.FileKind == GAME_FILE_DOCUMENT)
		tree.line(0, "bare document: " + std::to_string(in.FileSize) + " bytes");
	else
		tree.line(0, in.FileKind == GAME_FILE_EMPTY ? "empty file" : "not a scene document");

	if (in.hasDocument())
	{
		const SDocumentSettings& s = in.Settings;
		tree.line(0, "document settings:");
		tree.line(1, "title: " + quote(s.Title.c_str()));
		tree.line(1, std::string("frame rate in the caption: ") + (s.showsFrameRate() ? "yes" : "no"));
		// Text and colour are printed even when the flag is not set; "(not stored)" then tells
		// that they did not come from the document.
		tree.line(1, "loading screen: " + quote(s.LoadingScreenText.c_str()) + " on " + hex(s.LoadingScreenColor.color) +
				((s.Flags & SDocumentSettings::FLAG_LOADING_SCREEN) ? "" : " (not stored)"));
		// Here the driver type is printed as a bare number, unlike in the settings record above.
		tree.line(1, "window: " + std::to_string(s.WindowsTarget[0]) + " x " + std::to_string(s.WindowsTarget[1]) +
				", driver type " + std::to_string(s.WindowsTarget[2]));
		tree.line(1, "application: " + quote(s.ApplicationIdentifier.c_str()) + " version " +
				quote(s.ApplicationVersion.c_str()));
		tree.line(0, in.ScriptSize == 0 ? std::string("script: none")
										 : "script: " + std::to_string(in.ScriptSize) + " bytes, first line " +
						quote(in.ScriptFirstLine));
		// The index counts from 0 and matches the number in the "scene 0" lines below; a negative
		// one means no start scene.
		tree.line(0, "scenes: " + std::to_string(in.Scenes.size()) +
				(in.StartSceneIndex < 0 ? ", no start scene" : ", start scene " + std::to_string(in.StartSceneIndex)));
		for (size_t i = 0; i < in.Scenes.size(); ++i)
		{
			const SListedScene& scene = in.Scenes[i];
			std::string text = "scene " + std::to_string(i) + " " + quote(scene.Name) + ": " +
				(scene.Kind == VEXEL_SCENE_PANORAMA ? "panorama" : "3D") + ", background " + hex(scene.Background.color);
			if (scene.Kind == VEXEL_SCENE_3D)
				text += ", default camera at " + vector(scene.DefaultCameraPosition) + " looking at " +
					vector(scene.DefaultCameraTarget);
			// Only nodes directly in the scene are counted here: one node with ten children reads
			// "1 node at the top".
			tree.line(1, text + (scene.Start ? " (start scene)" : "") + ", " +
					plural(scene.Nodes.size(), "node", "nodes") + " at the top");
			// The root has no node line of its own, so its behaviors get a heading, and only when
			// there are some.
			if (!scene.RootBehaviors.empty())
			{
				tree.line(2, "behaviors of the scene's root:");
				tree.behaviors(3, scene.RootBehaviors);
			}
			for (const SListedNode& node : scene.Nodes)
				tree.node(2, node);
		}
		tree.line(0, "embedded files: " + std::to_string(in.EmbeddedFiles.size()));
		for (const SListedFile& file : in.EmbeddedFiles)
			tree.line(1, std::string(embeddedKind(file.Kind)) + " " + quote(file.Name) + ": " +
					std::to_string(file.Size) + " bytes" + (file.Complete ? "" : " (cut off: fewer bytes follow)"));
		// These numbers were gathered while the document was read; they are not counted again from
		// the tree printed above.
		const SOverviewCounts& c = in.Counts;
		tree.line(0, "totals: " + plural(c.Scenes, "scene", "scenes") + ", " + plural(c.Nodes, "node", "nodes") + ", " +
				plural(c.Behaviors, "behavior", "behaviors") + ", " + plural(c.Actions, "action", "actions") + ", " +
				plural(c.EmbeddedFiles, "embedded file", "embedded files"));
	}
	// This stands outside the test for a document, so skipped chunks are reported even if no
	// document could be loaded.
	if (!in.Skipped.empty())
	{
		tree.line(0, "skipped by the reader:");
		for (const std::string& skipped : in.Skipped)
			tree.line(1, skipped);
		// If 50 entries were kept out of 70 skipped, this adds "and 20 more".
		if (in.SkippedCount > in.Skipped.size())
			tree.line(1, "and " + std::to_string(in.SkippedCount - in.Skipped.size()) + " more");
	}
	// Only Problems decides this line, so "read completely" can follow a list of skipped chunks.
	if (in.Problems.empty())
		tree.line(0, "read completely");
	else
	{
		tree.line(0, in.hasDocument() ? "could not read all of it:" : "could not read it:");
		for (const std::string& problem : in.Problems)
			tree.line(1, problem);
	}
	return tree.Out;
}

} // namespace prismora

#include "authoring/CSceneJsonDocument.h"

#include "authoring/CSceneFraming.h"

#include "actions/CPMMemoryReadFile.h"
#include "authoring/CSceneJsonAttributes.h"
#include "authoring/CSceneJsonMembers.h"
#include "authoring/CSceneJsonNodes.h"
#include "authoring/CSceneJsonPrinter.h"
#include "document/CMemoryWriteFile.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelDocument.h"
#include "document/CVexelPanoramaScene.h"
#include "document/CVexelSerializer.h"
#include "document/SDocumentSettings.h"
#include "document/SVexelMaterialRecords.h"
#include "document/VexelTags.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CTextureLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace irr;

namespace prismora
{

const char* const CSceneJsonDocument::FORMAT = "prismora-scene 1";

namespace
{
typedef CSceneJsonAttributes A;
typedef CSceneJsonMembers M;

//! Scripts longer than this go to a side file.
const size_t INLINE_SCRIPT_LIMIT = 2048;

// Reads an array of exactly N integers into out. An absent key is no error and leaves out as it
// was, so the values the object was created with stand. All elements are checked before the first
// is stored, so a bad array never leaves out half written.
template <size_t N>
bool getInts(const SceneJson& object, const char* key, s32 (&out)[N], CSceneJsonContext& context, const std::string& path)
{
	if (!object.contains(key))
		return true;
	const SceneJson& v = object[key];
	bool good = v.is_array() && v.size() == N;
	// The range is tested on the 64-bit value, because 2147483648 is an integer to the parser but
	// does not fit an s32.
	for (size_t i = 0; good && i < N; ++i)
		good = v[i].is_number_integer() && v[i].get<s64>() >= INT32_MIN && v[i].get<s64>() <= INT32_MAX;
	if (!good)
	{
		M::fail(context, A::child(path, key), A::show(v) + " is of the wrong type: expected " + std::to_string(N) + " integers");
		return false;
	}
	for (size_t i = 0; i < N; ++i)
		out[i] = v[i].get<s32>();
	return true;
}

// Works like getInts, with the same rule for an absent key; the numbers 0 and 1 are refused, as
// only true and false count as booleans.
template <size_t N>
bool getBools(const SceneJson& object, const char* key, bool (&out)[N], CSceneJsonContext& context, const std::string& path)
{
	if (!object.contains(key))
		return true;
	const SceneJson& v = object[key];
	bool good = v.is_array() && v.size() == N;
	for (size_t i = 0; good && i < N; ++i)
		good = v[i].is_boolean();
	if (!good)
	{
		M::fail(context, A::child(path, key), A::show(v) + " is of the wrong type: expected " + std::to_string(N) + " booleans");
		return false;
	}
	for (size_t i = 0; i < N; ++i)
		out[i] = v[i].get<bool>();
	return true;
}

template <class T, size_t N> SceneJson arrayOf(const T (&values)[N])
{
	SceneJson array = SceneJson::array();
	for (const T& v : values)
		array.push_back(v);
	return array;
}

SceneJson vectorToJson(const core::vector3df& v)
{
	return SceneJson::array({ A::floatToJson(v.X), A::floatToJson(v.Y), A::floatToJson(v.Z) });
}

// The position in this list is the bit of the kind: "texture" is 1, "sound" 2 and "skinnedMesh" 4.
// Both directions of the conversion rely on it, so reordering the names changes what existing JSON
// means.
const char* const KIND_NAMES[] = { "texture", "sound", "skinnedMesh" };

// Only a kind with exactly one of the three bits has a name. Any other value is written as a
// number, for example 3 for the first two bits together, and embeddedFilesFromJson takes that
// number back unchanged.
SceneJson kindToJson(s32 kind)
{
	for (s32 bit = 0; bit < 3; ++bit)
		if (kind == (1 << bit))
			return KIND_NAMES[bit];
	return kind;
}

//! A file name for an embedded file's stored name: its characters that are safe in a path.
std::string sideFileStem(const std::string& name)
{
	std::string stem;
	// A slash becomes an underscore too, so a stored name cannot add folders: "a/b.png" gives
	// "files/a_b.png". The cast matters because isalnum is undefined for negative char values,
	// which bytes above 127 can be.
	for (char c : name)
		stem += (isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') ? c : '_';
	// Keeps the stem from being empty, hidden or a name such as "..", which becomes "_..".
	if (stem.empty() || stem[0] == '.')
		stem = "_" + stem;
	return "files/" + stem;
}

//! A SAX consumer that only keeps where parsing failed.
class CSyntaxCheck : public nlohmann::json_sax<SceneJson>
{
public:
	// The event callbacks below return true to keep the parser going until it meets the error;
	// parse_error returns false to stop it there. Position stays 0 when no error is met.
	CSyntaxCheck() : Position(0) {}
	bool null() override { return true; }
	bool boolean(bool) override { return true; }
	bool number_integer(number_integer_t) override { return true; }
	bool number_unsigned(number_unsigned_t) override { return true; }
	bool number_float(number_float_t, const string_t&) override { return true; }
	bool string(string_t&) override { return true; }
	bool binary(binary_t&) override { return true; }
	bool start_object(std::size_t) override { return true; }
	bool key(string_t&) override { return true; }
	bool end_object() override { return true; }
	bool start_array(std::size_t) override { return true; }
	bool end_array() override { return true; }
	bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& ex) override
	{
		Position = position;
		Message = ex.what();
		// nlohmann's text is "[json.exception.parse_error.101] parse error at line 1, column 2: WHAT".
		const size_t colon = Message.find(": ");
		// Drops the library's prefix together with its own line and column, since parse puts the
		// file name and position in front itself.
		if (colon != std::string::npos)
			Message = Message.substr(colon + 2);
		return false;
	}
	std::size_t Position;
	std::string Message;
};
//! "LINE:COLUMN" of a character of the text, both counted from 1.
std::string describePosition(const std::string& text, size_t offset)
{
	// Counts bytes, so a character of several UTF-8 bytes moves the column by more than one. In a
	// text of "{", a line break, two spaces and "x", offset 4 is the "x" and gives "2:3". An
	// offset past the end is cut to the end of the text.
	size_t line = 1, column = 1;
	const size_t end = std::min(offset, text.size());
	for (size_t i = 0; i < end; ++i)
	{
		if (text[i] == '\n')
		{
			++line;
			column = 1;
		}
		else
			++column;
	}
	return std::to_string(line) + ":" + std::to_string(column);
}

//! The offset of the first bracket (outside strings) that opens a level deeper than limit, or npos. A
//! scan of the text: the parser takes any depth.
size_t findTooDeep(const std::string& text, size_t limit)
{
	// With a limit of 2, the text "[[[" gives offset 2, where the depth reaches 3. Closing
	// brackets lower the depth only above zero, since an unmatched one would wrap the unsigned
	// counter; such text is left for the parser to report.
	size_t depth = 0;
	bool inString = false;
	for (size_t i = 0; i < text.size(); ++i)
	{
		const char c = text[i];
		if (inString)
		{
			// Skips the escaped character, so that an escaped quote does not end the string and
			// brackets after it are not counted.
			if (c == '\\')
				++i;
			else if (c == '"')
				inString = false;
		}
		else if (c == '"')
			inString = true;
		else if (c == '[' || c == '{')
		{
			if (++depth > limit)
				return i;
		}
		else if ((c == ']' || c == '}') && depth > 0)
			--depth;
	}
	return std::string::npos;
}
} // namespace

std::string CSceneJsonDocument::toText(const SceneJson& json, unsigned* replacedStrings)
{
	return CSceneJsonPrinter::print(json, replacedStrings);
}

// Turns text into JSON, or records one error with file name, line and column and returns false.
// The depth is checked before parsing, because code that later walks the tree recursively, such as
// dump, uses stack for each level.
bool CSceneJsonDocument::parse(const std::string& text, const std::string& fileName, SceneJson& out,
	CSceneJsonContext& context)
{
	const size_t tooDeep = findTooDeep(text, MAX_NESTING);
	if (tooDeep != std::string::npos)
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, "", "JSON nested deeper than " + std::to_string(MAX_NESTING) +
			" levels at " + fileName + ":" + describePosition(text, tooDeep));
		return false;
	}
	// Exceptions are switched off, so a syntax error yields a discarded value that says nothing
	// about the place. Only then is the text parsed a second time, with the consumer that keeps
	// the position.
	out = SceneJson::parse(text, nullptr, false);
	if (!out.is_discarded())
		return true;
	CSyntaxCheck check;
	SceneJson::sax_parse(text, &check);
	// The position is of the character after the error.
	context.fail(CSceneJsonContext::FAULT_INVALID, "",
		"JSON syntax error at " + fileName + ":" + describePosition(text, check.Position > 0 ? check.Position - 1 : 0) +
			": " + check.Message);
	return false;
}

bool CSceneJsonDocument::parseFile(const std::string& fileName, SceneJson& out, CSceneJsonContext& context)
{
	std::vector<u8> bytes;
	const std::string folder = context.getFolder();
	// readSideFile puts the context's folder in front of relative names, but this name is already
	// complete as given. The folder is put back before the result is looked at, so a failed read
	// does not leave it cleared.
	context.setFolder("");
	const bool read = context.readSideFile(fileName, "", bytes);
	context.setFolder(folder);
	if (!read)
		return false;
	return parse(std::string(bytes.begin(), bytes.end()), fileName, out, context);
}

// Hashes the compact dump, so white space in the source has no effect. SceneJson keeps its keys in
// order, so swapping two members does change the result. Invalid UTF-8 is replaced in the dump,
// which would otherwise throw. The number at the end lies between 0 and 89999, so different
// documents can get the same identifier.
std::string CSceneJsonDocument::deriveApplicationIdentifier(const SceneJson& json)
{
	// FNV-1a over the JSON as parsed: spacing and the order of the text's lines aside, the content decides.
	const std::string text = json.dump(-1, ' ', false, SceneJson::error_handler_t::replace);
	u64 hash = 14695981039346656037ull;
	for (const char c : text)
	{
		// Without the cast a byte above 127 would be sign-extended where char is signed and change
		// the upper bits too, making the identifier depend on the platform.
		hash ^= static_cast<u8>(c);
		hash *= 1099511628211ull;
	}
	// The form and range of the identifiers new documents draw.
	return "com.tolvane.app000" + std::to_string(hash % 90000);
}

// The keys here are the ones settingsFromJson reads. A new setting has to be added in three
// places: here, in the member list checked there, and as a read of its own.
SceneJson CSceneJsonDocument::settingsToJson(const SDocumentSettings& s)
{
	SceneJson object = SceneJson::object();
	object["firstWord"] = s.FirstWord;
	object["title"] = s.Title.c_str();
	object["flags"] = s.Flags;
	object["loadingScreenColor"] = A::colorToJson(s.LoadingScreenColor);
	object["loadingScreenText"] = s.LoadingScreenText.c_str();
	object["windowsTarget"] = arrayOf(s.WindowsTarget);
	object["windowsTargetFlags"] = arrayOf(s.WindowsTargetFlags);
	object["secondTarget"] = arrayOf(s.SecondTarget);
	object["secondTargetTexture"] = s.SecondTargetTexture.c_str();
	object["thirdTarget"] = arrayOf(s.ThirdTarget);
	object["thirdTargetText"] = s.ThirdTargetText.c_str();
	object["thirdTargetValue"] = s.ThirdTargetValue;
	object["fourthTarget"] = arrayOf(s.FourthTarget);
	object["fourthTargetFlags"] = arrayOf(s.FourthTargetFlags);
	object["application"] = arrayOf(s.Application);
	object["applicationIdentifier"] = s.ApplicationIdentifier.c_str();
	object["applicationText"] = s.ApplicationText.c_str();
	object["applicationVersion"] = s.ApplicationVersion.c_str();
	return object;
}

// Fills s from the members present. A failed member does not undo the ones read before it, so s is
// to be used only when the result is true.
bool CSceneJsonDocument::settingsFromJson(const SceneJson& v, SDocumentSettings& s, CSceneJsonContext& context,
	const std::string& path)
{
	if (!M::checkMembers(v, { "firstWord", "title", "flags", "loadingScreenColor", "loadingScreenText", "windowsTarget",
		"windowsTargetFlags", "secondTarget", "secondTargetTexture", "thirdTarget", "thirdTargetText", "thirdTargetValue",
		"fourthTarget", "fourthTargetFlags", "application", "applicationIdentifier", "applicationText",
		"applicationVersion" }, context, path))
		return false;
	bool good = M::readInt(v, "firstWord", s.FirstWord, context, path);
	// The read stands before "&& good" on purpose: the other way round, the first failure would
	// skip the remaining reads and their errors would not be reported in the same run.
	good = M::readString(v, "title", s.Title, context, path) && good;
	good = M::readInt(v, "flags", s.Flags, context, path) && good;
	good = M::readColor(v, "loadingScreenColor", s.LoadingScreenColor, context, path) && good;
	good = M::readString(v, "loadingScreenText", s.LoadingScreenText, context, path) && good;
	good = getInts(v, "windowsTarget", s.WindowsTarget, context, path) && good;
	good = getBools(v, "windowsTargetFlags", s.WindowsTargetFlags, context, path) && good;
	good = getInts(v, "secondTarget", s.SecondTarget, context, path) && good;
	good = M::readString(v, "secondTargetTexture", s.SecondTargetTexture, context, path) && good;
	good = getInts(v, "thirdTarget", s.ThirdTarget, context, path) && good;
	good = M::readString(v, "thirdTargetText", s.ThirdTargetText, context, path) && good;
	good = M::readInt(v, "thirdTargetValue", s.ThirdTargetValue, context, path) && good;
	good = getInts(v, "fourthTarget", s.FourthTarget, context, path) && good;
	good = getBools(v, "fourthTargetFlags", s.FourthTargetFlags, context, path) && good;
	good = getInts(v, "application", s.Application, context, path) && good;
	good = M::readString(v, "applicationIdentifier", s.ApplicationIdentifier, context, path) && good;
	good = M::readString(v, "applicationText", s.ApplicationText, context, path) && good;
	good = M::readString(v, "applicationVersion", s.ApplicationVersion, context, path) && good;
	return good;
}

// Describes each file by kind, stored name and side file, and queues its bytes in the context. The
// stored name is kept unchanged in "name", so the name on disk may differ from it without
// affecting what nodes refer to.
SceneJson CSceneJsonDocument::embeddedFilesToJson(const std::vector<SVexelEmbeddedFile>& files, CSceneJsonContext& context)
{
	SceneJson list = SceneJson::array();
	for (const SVexelEmbeddedFile& file : files)
	{
		SceneJson entry = SceneJson::object();
		entry["kind"] = kindToJson(file.Kind);
		entry["name"] = file.Name.c_str();
		const std::string name = context.makeSideFileName(sideFileStem(file.Name.c_str()), "");
		// Queued before the next turn of the loop, because makeSideFileName only avoids queued
		// names. Stored names "a b.png" and "a_b.png" share a stem, so the second is written as
		// "files/a_b.png-2".
		context.addSideFile(name, file.Bytes);
		entry["file"] = name;
		list.push_back(entry);
	}
	return list;
}

// Appends to the context's list instead of replacing it, so the files of included parts follow
// those of the document that includes them. A bad entry is reported and left out while the rest
// are still read; the result is then false.
bool CSceneJsonDocument::embeddedFilesFromJson(const SceneJson& object, CSceneJsonContext& context, const std::string& path)
{
	if (!object.contains("embeddedFiles"))
		return true;
	const SceneJson& list = object["embeddedFiles"];
	const std::string listPath = A::child(path, "embeddedFiles");
	if (!list.is_array())
	{
		M::fail(context, listPath, A::show(list) + " is of the wrong type: expected an array of embedded files");
		return false;
	}
	bool good = true;
	for (size_t i = 0; i < list.size(); ++i)
	{
		const SceneJson& entry = list[i];
		const std::string entryPath = A::child(listPath, i);
		if (!M::checkMembers(entry, { "kind", "name", "file" }, context, entryPath))
		{
			good = false;
			continue;
		}
		SVexelEmbeddedFile file;
		file.Kind = 0;
		// A missing kind becomes a null value, which matches neither a name nor an integer and so
		// ends in the error below.
		const SceneJson kind = entry.contains("kind") ? entry["kind"] : SceneJson();
		for (s32 bit = 0; bit < 3; ++bit)
			if (kind.is_string() && kind.get<std::string>() == KIND_NAMES[bit])
				file.Kind = 1 << bit;
		// An integer is taken as it stands, even 0 or several bits at once. One outside the 32-bit
		// range falls to the other branch, where Kind is still 0, and is reported.
		if (kind.is_number_integer() && kind.get<s64>() >= INT32_MIN && kind.get<s64>() <= INT32_MAX)
			file.Kind = kind.get<s32>();
		else if (!file.Kind)
		{
			M::fail(context, A::child(entryPath, "kind"), A::show(kind) +
				" is not one of the allowed values: \"texture\", \"sound\", \"skinnedMesh\" (or an integer of kind bits)");
			good = false;
			continue;
		}
		if (!entry.contains("name") || !entry["name"].is_string() || !entry.contains("file") || !entry["file"].is_string())
		{
			M::fail(context, entryPath, "an embedded file needs \"name\" and \"file\" strings");
			good = false;
			continue;
		}
		file.Name = entry["name"].get<std::string>().c_str();
		if (!context.readSideFile(entry["file"].get<std::string>(), A::child(entryPath, "file"), file.Bytes))
		{
			good = false;
			continue;
		}
		context.getEmbeddedFiles().push_back(file);
	}
	return good;
}

// Collects the embedded files straight from the archive bytes. It expects the document chunk first
// and the embedded files chunk directly after it; with any other layout the list stays as it was.
void CSceneJsonDocument::readEmbeddedFiles(const std::vector<u8>& bytes, std::vector<SVexelEmbeddedFile>& files)
{
	CPMMemoryReadFile* file = new CPMMemoryReadFile(bytes, "archive");
	CVexelDeserializer* reader = new CVexelDeserializer(file, 0, 0);
	// Gives up only the reference from creation; the reader goes on using the file until it is
	// dropped itself.
	file->drop();
	c8 version[4];
	if (reader->readHeader(version) && reader->getBytesLeft() >= 6 && reader->readChunkHeader() == VEXEL_TAG_DOCUMENT)
	{
		// The document's content is stepped over undecoded, since only the chunk after it matters
		// here.
		reader->skipChunk();
		if (reader->getBytesLeft() >= 6 && reader->readChunkHeader() == VEXEL_TAG_EMBEDDED_FILES)
		{
			CVexelChunkLoop loop(reader);
			while (loop.next())
			{
				if (loop.getTag() != VEXEL_TAG_EMBEDDED_FILE)
					continue;
				SVexelEmbeddedFile embedded;
				embedded.Kind = reader->readInt();
				reader->readString(embedded.Name);
				const s32 size = reader->readInt();
				// Files the reader would skip (no bytes, cut off) are not part of the document it reads.
				if (size <= 0 || static_cast<s64>(size) > reader->getBytesLeft())
					continue;
				// The size was compared with the bytes left before this allocation, so a record
				// claiming 1000 bytes with 200 left is skipped rather than given memory.
				embedded.Bytes.resize(static_cast<size_t>(size));
				if (reader->readBytes(embedded.Bytes.data(), static_cast<u32>(size)))
					files.push_back(embedded);
			}
		}
	}
	reader->drop();
}

// Makes the files available to the nodes read afterwards by loading a small archive built in
// memory. The temporary document can be dropped at once, because what counts is what its load
// leaves in the device, such as meshes in the mesh cache.
void CSceneJsonDocument::registerEmbeddedFiles(const std::vector<SVexelEmbeddedFile>& files, CSceneJsonContext& context)
{
	if (files.empty())
		return;
	// A document of no scenes but these files: its load registers them the way the player does.
	CMemoryWriteFile* out = new CMemoryWriteFile();
	CVexelSerializer* writer = new CVexelSerializer(out);
	writer->writeHeader();
	writer->beginChunk(VEXEL_TAG_DOCUMENT);
	writer->endChunk();
	CVexelDocument::writeEmbeddedFiles(writer, files);
	// The writer goes first, while out lives on through the reference from its creation; its data
	// is then handed to the file to be loaded.
	writer->drop();
	CPMMemoryReadFile* in = new CPMMemoryReadFile(out->getData(), "archive");
	out->drop();
	CVexelDocument* document = new CVexelDocument(context.getDevice(), 0);
	document->load(in);
	document->drop();
	in->drop();
}

// Loads a part file and gives the folder its own names are relative to. On success the file has
// been pushed on the include stack, and the caller has to pop it when done with the part; on
// failure nothing is pushed.
bool CSceneJsonDocument::readPart(const SceneJson& name, const std::string& path, CSceneJsonContext& context,
	SceneJson& part, std::string& folder)
{
	if (!name.is_string() || name.get<std::string>().empty())
	{
		M::fail(context, path, A::show(name) + " is of the wrong type: expected the name of a part file");
		return false;
	}
	const std::string relative = name.get<std::string>();
	const std::string file = relative[0] == '/' ? relative : context.getFolder() + relative;
	std::vector<std::string>& stack = context.getIncludeStack();
	// Only the chain of parts now open is searched, so one part may be included twice side by
	// side. Names are compared as text, so a cycle spelled differently at each turn is missed by
	// the search and ends at the limit of 32 open parts.
	if (std::find(stack.begin(), stack.end(), file) != stack.end() || stack.size() >= 32)
	{
		M::fail(context, path, "\"" + file + "\" includes itself");
		return false;
	}
	std::vector<u8> bytes;
	if (!context.readSideFile(relative, path, bytes))
		return false;
	if (!parse(std::string(bytes.begin(), bytes.end()), file, part, context))
		return false;
	// Keeps the slash: "/w/parts/a.json" gives "/w/parts/", and a bare "a.json" gives an empty
	// folder.
	const size_t slash = file.rfind('/');
	folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
	stack.push_back(file);
	return true;
}

// Writes one scene in the form sceneFromJson reads. The members depend on the scene type: a
// panorama gets its record, a 3D scene its default camera and settings, and the reader refuses the
// members of the other type.
SceneJson CSceneJsonDocument::sceneToJson(const CVexelScene* scene, CSceneJsonContext& context, const std::string& path)
{
	SceneJson object = SceneJson::object();
	const bool panorama = scene->getSceneType() == VEXEL_SCENE_PANORAMA;
	object["kind"] = panorama ? "panorama" : "3d";
	object["name"] = scene->getName().c_str();
	scene::ISceneManager* manager = scene->getSceneManager();
	// A scene without a manager is written with "#00000000" as background and, further down,
	// without a node tree.
	object["background"] = A::colorToJson(manager ? getBackgroundColor(manager) : video::SColor(0));
	if (panorama)
	{
		const CVexelPanoramaScene* p = static_cast<const CVexelPanoramaScene*>(scene);
		SceneJson record = SceneJson::object();
		record["values"] = arrayOf(p->PanoramaValues);
		record["flag"] = p->PanoramaFlag;
		// No texture is written as an empty string, which sceneFromJson turns back into no
		// texture.
		record["texture"] = p->getPanoramaTexture()
			? std::string(core::stringc(p->getPanoramaTexture()->getName().getPath()).c_str()) : std::string();
		object["panorama"] = record;
	}
	else
	{
		const CVexel3DScene* s = static_cast<const CVexel3DScene*>(scene);
		SceneJson camera = SceneJson::object();
		camera["position"] = vectorToJson(s->DefaultCameraPosition);
		camera["target"] = vectorToJson(s->DefaultCameraTarget);
		object["defaultCamera"] = camera;
		SceneJson settings = SceneJson::object();
		settings["values"] = arrayOf(s->SettingsValues);
		// Goes through the helper because JSON has no numbers for infinity or NaN; those become
		// strings.
		settings["float"] = A::floatToJson(s->SettingsFloat);
		settings["last"] = s->SettingsLast;
		settings["flags"] = arrayOf(s->SettingsFlags);
		object["settings"] = settings;
	}
	if (manager)
		CSceneJsonNodes::treeToJson(manager, object, context, path);
	return object;
}

// Reads one entry of a scene list, which may add more than one scene: an include adds all scenes
// of its part at that place. Start indices count the expanded list, so in a list of a scene, an
// include of three scenes and another scene, the last has index 4.
bool CSceneJsonDocument::sceneFromJson(const SceneJson& value, CVexelDocument* document, CSceneJsonContext& context,
	const std::string& path)
{
	if (value.is_object() && value.contains("include"))
	{
		if (!M::checkMembers(value, { "include" }, context, path))
			return false;
		SceneJson part;
		std::string folder;
		if (!readPart(value["include"], A::child(path, "include"), context, part, folder))
			return false;
		// Puts the part's file name into the path of its errors, as in
		// "/scenes/1(parts/a.json)/scenes/0", to tell them from errors in the including file.
		const std::string partPath = path + "(" + context.getIncludeStack().back() + ")";
		const std::string outer = context.getFolder();
		// While the part is read, its side files and nested includes are looked up from its own
		// folder. From here to the pop there must be no early return, or the folder and the
		// include stack would stay wrong for the scenes that follow.
		context.setFolder(folder);
		bool good = M::checkMembers(part, { "format", "scenes", "embeddedFiles" }, context, partPath);
		if (good && !part.contains("scenes"))
		{
			M::fail(context, partPath, "the part holds no \"scenes\" list");
			good = false;
		}
		good = good && embeddedFilesFromJson(part, context, partPath);
		// Has to come before the scenes of the part, whose nodes may name meshes embedded in it.
		if (good)
			registerEmbeddedFiles(context.getEmbeddedFiles(), context);
		good = good && sceneListFromJson(part["scenes"], document, context, A::child(partPath, "scenes"));
		context.setFolder(outer);
		context.getIncludeStack().pop_back();
		return good;
	}
	if (!M::checkMembers(value, { "kind", "name", "background", "panorama", "defaultCamera", "settings", "root",
		"ambientLight", "nodes" }, context, path))
		return false;
	// A scene that leaves its kind out is a 3D scene; a kind that is not a string is an error.
	const SceneJson kind = value.contains("kind") ? value["kind"] : SceneJson("3d");
	const bool panorama = kind.is_string() && kind.get<std::string>() == "panorama";
	if (!panorama && !(kind.is_string() && kind.get<std::string>() == "3d"))
	{
		M::fail(context, A::child(path, "kind"), A::show(kind) + " is not one of the allowed values: \"3d\", \"panorama\"");
		return false;
	}
	// These members passed the check above, which covers both kinds; here those of the other kind
	// are refused instead of being silently ignored.
	if (value.contains(panorama ? "defaultCamera" : "panorama") || (panorama && value.contains("settings")))
	{
		M::fail(context, path, panorama ? "a panorama scene has no \"defaultCamera\" or \"settings\""
									 : "a 3d scene has no \"panorama\" record");
		return false;
	}
	// Each scene gets a manager of its own, without a copy of the device's nodes. Irrlicht lets it
	// share the mesh cache, which is how its nodes find the meshes registered earlier.
	scene::ISceneManager* manager = context.getDevice()->getSceneManager()->createNewSceneManager(false);
	CVexelScene* scene = panorama ? static_cast<CVexelScene*>(new CVexelPanoramaScene(manager))
								  : static_cast<CVexelScene*>(new CVexel3DScene(manager));
	core::stringc name;
	video::SColor background(0);
	bool good = M::readString(value, "name", name, context, path);
	good = M::readColor(value, "background", background, context, path) && good;
	scene->setName(name);
	setBackgroundColor(manager, background);
	if (panorama && value.contains("panorama"))
	{
		CVexelPanoramaScene* p = static_cast<CVexelPanoramaScene*>(scene);
		const SceneJson& record = value["panorama"];
		const std::string recordPath = A::child(path, "panorama");
		good = M::checkMembers(record, { "values", "flag", "texture" }, context, recordPath) && good;
		// Also false after an earlier failure, for example a bad name, in which case the members
		// of the record are not looked at.
		if (good)
		{
			good = getInts(record, "values", p->PanoramaValues, context, recordPath) && good;
			good = M::readBool(record, "flag", p->PanoramaFlag, context, recordPath) && good;
			core::stringc texture;
			good = M::readString(record, "texture", texture, context, recordPath) && good;
			p->setPanoramaTexture(texture.size() ? context.getTexture(texture.c_str()) : 0);
		}
	}
	else if (!panorama)
	{
		CVexel3DScene* s = static_cast<CVexel3DScene*>(scene);
		if (value.contains("defaultCamera"))
		{
			const SceneJson& camera = value["defaultCamera"];
			const std::string cameraPath = A::child(path, "defaultCamera");
			good = M::checkMembers(camera, { "position", "target" }, context, cameraPath) && good;
			if (good)
			{
				good = M::readVector(camera, "position", s->DefaultCameraPosition, context, cameraPath) && good;
				good = M::readVector(camera, "target", s->DefaultCameraTarget, context, cameraPath) && good;
			}
		}
		if (value.contains("settings"))
		{
			const SceneJson& settings = value["settings"];
			const std::string settingsPath = A::child(path, "settings");
			good = M::checkMembers(settings, { "values", "float", "last", "flags" }, context, settingsPath) && good;
			if (good)
			{
				good = getInts(settings, "values", s->SettingsValues, context, settingsPath) && good;
				good = M::readFloat(settings, "float", s->SettingsFloat, context, settingsPath) && good;
				good = M::readInt(settings, "last", s->SettingsLast, context, settingsPath) && good;
				good = getBools(settings, "flags", s->SettingsFlags, context, settingsPath) && good;
			}
		}
	}
	// The node tree is read only when everything before it was good.
	good = good && CSceneJsonNodes::treeFromJson(value, manager, context, path);
	// Gives up the reference from creation. It has to follow the reading of the tree, which still
	// uses the manager.
	manager->drop();
	if (good)
		document->addScene(scene);
	// Added to the document, the scene lives on through the document's reference; after a failure
	// this drop discards it with all that was read into it.
	scene->drop();
	return good;
}

// Goes on after a bad scene so that the errors of all entries are reported together. The good
// scenes have been added by then, so after a false result the document holds only part of the list
// and must not be saved.
bool CSceneJsonDocument::sceneListFromJson(const SceneJson& list, CVexelDocument* document, CSceneJsonContext& context,
	const std::string& path)
{
	if (!list.is_array())
	{
		M::fail(context, path, A::show(list) + " is of the wrong type: expected an array of scenes");
		return false;
	}
	bool good = true;
	for (size_t i = 0; i < list.size(); ++i)
		good = sceneFromJson(list[i], document, context, A::child(path, i)) && good;
	return good;
}

// Builds the JSON of a whole document in the order in which the members are to be printed, since
// SceneJson keeps it. The embedded files are passed in separately because they come from the
// archive's bytes, not from the loaded document.
SceneJson CSceneJsonDocument::documentToJson(const CVexelDocument* document, const std::vector<SVexelEmbeddedFile>& embedded,
	CSceneJsonContext& context)
{
	SceneJson json = SceneJson::object();
	json["format"] = FORMAT;
	json["settings"] = settingsToJson(document->getSettings());
	const std::string script = document->getScript().c_str();
	// A script of exactly 2048 bytes still stays inline. A longer one is queued as a side file and
	// replaced by an object naming it, which documentFromJson accepts in place of the string.
	if (script.size() > INLINE_SCRIPT_LIMIT)
	{
		const std::string name = context.makeSideFileName("script", "js");
		context.addSideFile(name, std::vector<u8>(script.begin(), script.end()));
		json["script"] = SceneJson::object({ { "file", name } });
	}
	else
		json["script"] = script;
	// Always written: a document may have no start scene (-1), while a scene written by hand that leaves
	// it out starts with its first scene.
	json["startScene"] = document->getStartSceneIndex();
	if (!embedded.empty())
		json["embeddedFiles"] = embeddedFilesToJson(embedded, context);
	SceneJson scenes = SceneJson::array();
	for (u32 i = 0; i < document->getSceneCount(); ++i)
		scenes.push_back(sceneToJson(document->getScene(static_cast<s32>(i)), context, A::child("/scenes", i)));
	json["scenes"] = scenes;
	return json;
}

// Fills a new document from JSON that holds either "scenes" or, for a part, "nodes". The order
// matters: embedded files are read and registered first, then settings and script, then the
// scenes, and the start index last, when the number of scenes is known.
bool CSceneJsonDocument::documentFromJson(const SceneJson& json, CVexelDocument* document, CSceneJsonContext& context)
{
	if (!M::checkMembers(json, { "format", "settings", "script", "startScene", "embeddedFiles", "scenes", "nodes" }, context, ""))
		return false;
	// A missing format is accepted; one that is given must match exactly.
	if (json.contains("format") && json["format"] != FORMAT)
	{
		M::fail(context, "/format", A::show(json["format"]) + " is not a format this tool reads: expected \"" + FORMAT + "\"");
		return false;
	}
	if (json.contains("nodes") && json.contains("scenes"))
	{
		M::fail(context, "/nodes", "a part holds \"nodes\" or \"scenes\", not both");
		return false;
	}
	bool good = embeddedFilesFromJson(json, context, "");
	// Meshes the nodes name must be in the mesh cache before the nodes look them up.
	if (good)
		registerEmbeddedFiles(context.getEmbeddedFiles(), context);
	if (json.contains("settings"))
		good = settingsFromJson(json["settings"], document->getSettings(), context, "/settings") && good;
	// A new document draws its identifier at random; one the JSON does not give comes from the JSON's
	// content instead, so that the same JSON always compiles to the same bytes.
	if (!json.contains("settings") || !json["settings"].is_object() || !json["settings"].contains("applicationIdentifier"))
		document->getSettings().ApplicationIdentifier = deriveApplicationIdentifier(json).c_str();
	if (json.contains("script"))
	{
		const SceneJson& script = json["script"];
		if (script.is_string())
			document->setScript(script.get<std::string>().c_str());
		else if (script.is_object() && script.size() == 1 && script.contains("file") && script["file"].is_string())
		{
			std::vector<u8> bytes;
			if (context.readSideFile(script["file"].get<std::string>(), "/script/file", bytes))
				document->setScript(std::string(bytes.begin(), bytes.end()).c_str());
			else
				good = false;
		}
		else
		{
			M::fail(context, "/script", A::show(script) + " is of the wrong type: expected a string or {\"file\": NAME}");
			good = false;
		}
	}
	// Errors in the files, the settings or the script have all been collected up to here; scenes
	// are not read on top of them.
	if (!good)
		return false;
	s32 start = 0;
	good = M::readInt(json, "startScene", start, context, "");
	if (json.contains("scenes"))
		good = sceneListFromJson(json["scenes"], document, context, "/scenes") && good;
	else if (json.contains("nodes"))
	{
		// A part of nodes: a document of one 3D scene holding them.
		SceneJson scene = SceneJson::object({ { "kind", "3d" }, { "name", "Scene" }, { "nodes", json["nodes"] } });
		// The empty path makes errors read "/nodes/0" and so on, as the nodes stand in the part
		// and not in the scene wrapped around them.
		good = sceneFromJson(scene, document, context, "") && good;
		// A model's part played on its own: a camera on the model and a light, where the part has none.
		CVexelScene* made = good && document->getSceneCount() ? document->getScene(static_cast<s32>(document->getSceneCount()) - 1) : 0;
		if (made && made->getSceneType() == VEXEL_SCENE_3D)
			CSceneFraming::frame(static_cast<CVexel3DScene*>(made));
	}
	// The reader makes a start index past the scenes 0, even without scenes.
	const s32 scenes = static_cast<s32>(document->getSceneCount());
	// With three scenes, -1 to 2 are allowed. With none, -1 and 0 are, 0 being the default when
	// the JSON gives no index.
	if (good && (start < -1 || start >= (scenes > 0 ? scenes : 1)))
	{
		M::fail(context, "/startScene", std::to_string(start) + " is not the index of a scene (there are " +
			std::to_string(document->getSceneCount()) + ")");
		good = false;
	}
	document->setStartSceneIndex(start);
	return good;
}

// Goes through the bytes twice: the document's load builds the scenes, then readEmbeddedFiles
// fetches the stored files byte for byte. When the load fails, its report becomes the error and
// out is left as it was.
bool CSceneJsonDocument::decompile(const std::vector<u8>& bytes, SceneJson& out, CSceneJsonContext& context)
{
	IrrlichtDevice* device = context.getDevice();
	// Set before the load, as it governs how textures are treated while records are read; it stays
	// set on the device afterwards.
	device->getSceneManager()->getParameters()->setAttribute(CTextureLoader::KEEP_NAMES_PARAMETER, true);
	CVexelDocument* document = new CVexelDocument(device, 0);
	// Records that leave materials out show so, and compile back so.
	SVexelMaterialRecords records;
	// Has to be set before load, which fills the records. They are a local variable, so the
	// document that points to them is dropped before this function ends.
	document->setMaterialRecords(&records);
	// Named without a folder, so the stored file names are kept as they are.
	CPMMemoryReadFile* file = new CPMMemoryReadFile(bytes, "archive");
	const E_VEXEL_LOAD_RESULT result = document->load(file);
	file->drop();
	if (result != VEXEL_LOAD_OK)
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, "", std::string("not a readable scene document: ") +
			document->getLoadReport().c_str());
		document->drop();
		return false;
	}
	std::vector<SVexelEmbeddedFile> embedded;
	readEmbeddedFiles(bytes, embedded);
	// The context gets the local records only for the conversion. Putting the outer pointer back
	// keeps it from pointing to a variable that no longer exists.
	SVexelMaterialRecords* outer = context.getMaterialRecords();
	context.setMaterialRecords(&records);
	out = documentToJson(document, embedded, context);
	context.setMaterialRecords(outer);
	document->drop();
	return true;
}

// Builds a document from the JSON and saves it into bytes. When the JSON is bad, bytes is not
// touched and the errors are in the context; when saving fails, bytes has already been overwritten
// and only the result tells.
bool CSceneJsonDocument::compile(const SceneJson& json, std::vector<u8>& bytes, CSceneJsonContext& context)
{
	// Records read back from bytes (metadata) keep the texture names they hold.
	context.getDevice()->getSceneManager()->getParameters()->setAttribute(CTextureLoader::KEEP_NAMES_PARAMETER, true);
	CVexelDocument* document = new CVexelDocument(context.getDevice(), 0);
	SVexelMaterialRecords records;
	SVexelMaterialRecords* outer = context.getMaterialRecords();
	context.setMaterialRecords(&records);
	bool good = documentFromJson(json, document, context);
	context.setMaterialRecords(outer);
	// Now the same records, filled while the nodes were read, go to the document, so that save
	// leaves out the same materials.
	document->setMaterialRecords(&records);
	if (good)
	{
		CMemoryWriteFile* file = new CMemoryWriteFile();
		// Takes the context's list, which by now also holds the files embedded by included parts.
		good = document->save(file, context.getEmbeddedFiles());
		bytes = file->getData();
		file->drop();
		if (!good)
			context.fail(CSceneJsonContext::FAULT_UNREADABLE, "", "the document could not be written");
	}
	document->drop();
	return good;
}

// Writes a single scene as a file that an include entry can name and that also compiles on its
// own. Its paths start at "/scenes/0", its place in the part, whatever its index in the document
// was.
SceneJson CSceneJsonDocument::sceneToPart(const CVexelScene* scene, CSceneJsonContext& context,
	const std::vector<SVexelEmbeddedFile>& embedded)
{
	SceneJson part = SceneJson::object();
	part["format"] = FORMAT;
	if (!embedded.empty())
		part["embeddedFiles"] = embeddedFilesToJson(embedded, context);
	part["scenes"] = SceneJson::array({ sceneToJson(scene, context, "/scenes/0") });
	return part;
}

// Writes one node under "nodes". documentFromJson wraps such a part in a 3D scene; an include in a
// scene list refuses it, as that needs "scenes".
SceneJson CSceneJsonDocument::nodeToPart(scene::ISceneNode* node, const std::vector<SVexelEmbeddedFile>& embedded,
	CSceneJsonContext& context)
{
	SceneJson part = SceneJson::object();
	part["format"] = FORMAT;
	if (!embedded.empty())
		part["embeddedFiles"] = embeddedFilesToJson(embedded, context);
	part["nodes"] = SceneJson::array({ CSceneJsonNodes::nodeToJson(node, context, "/nodes/0") });
	return part;
}

} // namespace prismora

// Documents of other writers through the text scene format. Each case is a document built here chunk by
// chunk, the way another writer may lay it out (optional chunks left out, chunks in another legal order,
// conditional fields on each branch, behaviors naming nodes that come later): decompiled, compiled back
// and read again, it must read into the same content as the original. What is compared is what the
// reader made of each (settings, scenes, node tree, payloads, attribute sets, materials, behaviors), not
// the bytes: our writer lays these documents out its own way.
#include "ForeignDocumentChunks.h"
#include "TestSupport.h"

#include "authoring/CSceneJsonDocument.h"
#include "authoring/CSceneJsonProperties.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "document/CVexelPanoramaScene.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CTextureLoader.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/IVexelMetaDataContainer.h"
#include "nodes/IVexelSerializationSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

// Writes two digits for each byte, the high half first and without separators: the bytes 0x0A 0xFF
// give "0aff". Descriptions can then hold binary payloads as comparable text.
std::string hex(const std::vector<u8>& bytes)
{
	static const char digits[] = "0123456789abcdef";
	std::string text;
	for (const u8 b : bytes)
	{
		text += digits[b >> 4];
		text += digits[b & 15];
	}
	return text;
}

// %g keeps six significant digits, so two vectors that differ only beyond these give the same
// text.
std::string vectorText(const core::vector3df& v)
{
	// A float takes at most 12 characters with %g, as in -1.17549e-38, so three of them with
	// brackets, spaces and the closing zero need 41 bytes.
	char text[96];
	snprintf(text, sizeof(text), "(%g %g %g)", v.X, v.Y, v.Z);
	return text;
}

// Puts the fields of a material and then its texture layers on one line, so that two materials can
// be compared as strings.
std::string materialText(const video::SMaterial& m)
{
	char text[256];
	snprintf(text, sizeof(text), "type %d colours %08x %08x %08x %08x shininess %g params %g %g flags %d%d%d%d%d%d%d%d%d z %u",
		static_cast<int>(m.MaterialType), m.AmbientColor.color, m.DiffuseColor.color, m.EmissiveColor.color,
		m.SpecularColor.color, m.Shininess, m.MaterialTypeParam, m.MaterialTypeParam2, m.Wireframe, m.GouraudShading,
		m.Lighting, m.ZWriteEnable, m.BackfaceCulling, m.FrontfaceCulling, m.FogEnable, m.NormalizeNormals,
		m.PointCloud, static_cast<unsigned>(m.ZBuffer));
	// The buffer is copied here because the loop below writes each layer's settings into it again.
	std::string line = text;
	for (u32 i = 0; i < video::MATERIAL_MAX_TEXTURES; ++i)
	{
		const video::SMaterialLayer& layer = m.TextureLayer[i];
		// The texture is given by its path, not its address, so materials of two separately loaded
		// documents can match. A layer without a texture shows as "-".
		line += " | " + std::string(layer.Texture ? core::stringc(layer.Texture->getName().getPath()).c_str() : "-");
		snprintf(text, sizeof(text), " %d%d%u %d %d", layer.BilinearFilter, layer.TrilinearFilter,
			static_cast<unsigned>(layer.AnisotropicFilter), layer.TextureWrapU, layer.TextureWrapV);
		line += text;
	}
	return line;
}

// Calls the object's own writeData without the document writer around it, so the bytes hold what
// the object writes itself and no record header.
std::vector<u8> payloadOf(const IVexelSerializationSupport* object)
{
	return test::writeBytes([&](CVexelSerializer& w) { object->writeData(&w); });
}

//! Every attribute of the sets the text format uses, as text.
std::string attributesText(IrrlichtDevice* device, const std::function<void(io::IAttributes*, io::SAttributeReadWriteOptions*)>& serialize)
{
	// The set belongs to this function, which drops it once the text is built. Attributes are
	// listed in the order the object adds them, so a changed order counts as a difference.
	io::IAttributes* set = device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
	io::SAttributeReadWriteOptions options;
	options.Flags = CSceneJsonProperties::FULL_FLAGS;
	serialize(set, &options);
	std::string text;
	for (u32 i = 0; i < set->getAttributeCount(); ++i)
		text += std::string(set->getAttributeName(static_cast<s32>(i))) + "=" +
			set->getAttributeAsString(static_cast<s32>(i)).c_str() + "; ";
	set->drop();
	return text;
}

// Adds two lines for each behavior, its payload bytes and its attributes, so a value that only one
// of the two forms holds is compared as well.
void describeBehaviors(IrrlichtDevice* device, scene::ISceneNode* node, const std::string& indent, std::vector<std::string>& out)
{
	for (scene::ISceneNodeAnimator* animator : node->getAnimators())
	{
		const IVexelSerializationSupport* payload = dynamic_cast<const IVexelSerializationSupport*>(animator);
		// An animator without the payload interface has no bytes to compare and is left out of the
		// description.
		if (!payload)
			continue;
		out.push_back(indent + "behavior " + std::to_string(animator->getType()) + " payload " + hex(payloadOf(payload)));
		out.push_back(indent + "  attributes " + attributesText(device, [&](io::IAttributes* set, io::SAttributeReadWriteOptions* o) {
			animator->serializeAttributes(set, o);
		}));
	}
}

// Describes a node and then its children, depth first. The indent grows by two spaces a level, so
// a node that ends up under another parent gives a different line even if its values are the same.
void describeNode(IrrlichtDevice* device, scene::ISceneNode* node, const std::string& indent, std::vector<std::string>& out)
{
	const IVexelSerializationSupport* payload = dynamic_cast<const IVexelSerializationSupport*>(node);
	// This leaves out the node's whole subtree, as the children are visited further down.
	if (!payload)
		return;
	const s32 type = node->getType();
	// The type is a four-character code in an integer. Its four bytes are read as they lie in
	// memory, which on a little-endian machine gives text such as "fcam"; the local copy is there
	// to have an address.
	out.push_back(indent + std::string(reinterpret_cast<const char*>(&type), 4) + " id " + std::to_string(node->getID()) +
		" \"" + node->getName() + "\" at " + vectorText(node->getPosition()) + " rotation " + vectorText(node->getRotation()) +
		" scale " + vectorText(node->getScale()) + (node->isVisible() ? " visible" : " hidden") + " culling " +
		std::to_string(node->getAutomaticCulling()));
	out.push_back(indent + "  payload " + hex(payloadOf(payload)));
	out.push_back(indent + "  attributes " + attributesText(device, [&](io::IAttributes* set, io::SAttributeReadWriteOptions* o) {
		node->serializeAttributes(set, o);
	}));
	// One line for each material the node has, whether it came from a material chunk or from the
	// node's mesh. How many chunks were stored is compared separately, by materialRecords.
	for (u32 i = 0; i < node->getMaterialCount(); ++i)
		out.push_back(indent + "  material " + materialText(node->getMaterial(i)));
	if (const IVexelMetaDataContainer* metadata = dynamic_cast<const IVexelMetaDataContainer*>(node))
		out.push_back(indent + "  metadata " +
			hex(test::writeBytes([&](CVexelSerializer& w) { metadata->writeMetaData(&w); })));
	describeBehaviors(device, node, indent + "  ", out);
	for (scene::ISceneNode* child : node->getChildren())
		describeNode(device, child, indent + "  ", out);
}

//! What the reader made of a document, one fact a line.
std::vector<std::string> describe(IrrlichtDevice* device, const CVexelDocument* d, bool newIdentifier)
{
	std::vector<std::string> out;
	const SDocumentSettings& s = d->getSettings();
	// A document without settings gets a new document's identifier, a random one, each time it is read.
	const std::string identifier = newIdentifier ? std::string("(new)") : std::string(s.ApplicationIdentifier.c_str());
	// Texts stand in quotes, so an empty one is still visible and the end of one text cannot be
	// mistaken for the start of the next.
	std::string settings = "settings " + std::to_string(s.FirstWord) + " \"" + s.Title.c_str() + "\" " +
		std::to_string(s.Flags) + " " + std::to_string(s.LoadingScreenColor.color) + " \"" + s.LoadingScreenText.c_str() +
		"\" \"" + s.SecondTargetTexture.c_str() + "\" \"" + s.ThirdTargetText.c_str() + "\" " + std::to_string(s.ThirdTargetValue) +
		" \"" + identifier + "\" \"" + s.ApplicationText.c_str() + "\" \"" + s.ApplicationVersion.c_str() + "\"";
	for (const s32 v : s.WindowsTarget)
		settings += " " + std::to_string(v);
	for (const bool v : s.WindowsTargetFlags)
		settings += v ? " y" : " n";
	for (const s32 v : s.SecondTarget)
		settings += " " + std::to_string(v);
	for (const s32 v : s.ThirdTarget)
		settings += " " + std::to_string(v);
	for (const s32 v : s.FourthTarget)
		settings += " " + std::to_string(v);
	for (const bool v : s.FourthTargetFlags)
		settings += v ? " y" : " n";
	for (const s32 v : s.Application)
		settings += " " + std::to_string(v);
	out.push_back(settings);
	out.push_back("script \"" + std::string(d->getScript().c_str()) + "\"");
	out.push_back("start scene " + std::to_string(d->getStartSceneIndex()));
	for (u32 i = 0; i < d->getSceneCount(); ++i)
	{
		const CVexelScene* scene = d->getScene(static_cast<s32>(i));
		scene::ISceneManager* manager = scene->getSceneManager();
		out.push_back("scene kind " + std::to_string(scene->getSceneType()) + " \"" + scene->getName().c_str() +
			"\" background " + std::to_string(getBackgroundColor(manager).color));
		// The scene type decides which class the pointer is cast to. The casts are unchecked, so a
		// third scene type would need a branch of its own here.
		if (scene->getSceneType() == VEXEL_SCENE_PANORAMA)
		{
			const CVexelPanoramaScene* p = static_cast<const CVexelPanoramaScene*>(scene);
			std::string line = "  panorama";
			for (const s32 v : p->PanoramaValues)
				line += " " + std::to_string(v);
			line += p->PanoramaFlag ? " y " : " n ";
			line += p->getPanoramaTexture() ? core::stringc(p->getPanoramaTexture()->getName().getPath()).c_str() : "-";
			out.push_back(line);
		}
		else
		{
			const CVexel3DScene* s3 = static_cast<const CVexel3DScene*>(scene);
			std::string line = "  camera " + vectorText(s3->DefaultCameraPosition) + " " + vectorText(s3->DefaultCameraTarget) +
				" settings";
			for (const s32 v : s3->SettingsValues)
				line += " " + std::to_string(v);
			line += " " + std::to_string(s3->SettingsFloat) + " " + std::to_string(s3->SettingsLast);
			for (const bool v : s3->SettingsFlags)
				line += v ? " y" : " n";
			out.push_back(line);
		}
		// Ambient light is kept by the scene manager and not by a node, so it goes on the root's
		// line. vectorText takes three numbers, and alpha follows on its own.
		const video::SColorf ambient = manager->getAmbientLight();
		scene::ISceneNode* root = manager->getRootSceneNode();
		out.push_back("  root \"" + std::string(root->getName()) + "\"" + (root->isVisible() ? " visible" : " hidden") +
			" culling " + std::to_string(root->getAutomaticCulling()) + " ambient " +
			vectorText(core::vector3df(ambient.r, ambient.g, ambient.b)) + " " + std::to_string(ambient.a));
		// The root has its own line above and does not go through describeNode, but its behaviors
		// are described like those of other nodes.
		describeBehaviors(device, root, "  ", out);
		for (scene::ISceneNode* child : root->getChildren())
			describeNode(device, child, "  ", out);
	}
	return out;
}

//! The material chunks of each node record below the root records, in the order the records stand.
//! depth: of the records around [begin, end), -1 outside any.
void countMaterialRecords(const std::vector<u8>& bytes, size_t begin, size_t end, int depth, std::vector<u32>& out)
{
	size_t position = begin;
	// The slot is taken before the children are counted, so a parent stands before them in the
	// result. It is an index and not a reference, because the calls below add to the vector and
	// may move its elements.
	const size_t slot = out.size();
	// A root record is met at depth -1 and its content is counted at depth 0, which gets no slot.
	// The records inside it are counted at depth 1 and get one, as do those nested deeper.
	if (depth > 0)
		out.push_back(0);
	// A chunk starts with six bytes, a tag of two and a length of four, both with the low byte
	// first. Fewer bytes than that cannot hold another chunk and end the loop.
	while (position + 6 <= end)
	{
		const u32 tag = bytes[position] | bytes[position + 1] << 8;
		// The top byte is widened before the shift: as an int, a byte of 128 or more moved up by
		// 24 bits would not fit.
		const size_t length = bytes[position + 2] | bytes[position + 3] << 8 | bytes[position + 4] << 16 |
			static_cast<size_t>(bytes[position + 5]) << 24;
		const size_t body = position + 6;
		// Cutting the chunk at the end of its parent keeps a length that is too large from leading
		// the walk outside the parent.
		const size_t next = std::min(body + length, end);
		// A record's header: type, id, name, position, rotation, scale, visible, culling.
		const size_t nameLength = body + 12 <= end ? (bytes[body + 8] | bytes[body + 9] << 8) : 0;
		// Nested chunks start behind the record's header: 12 bytes for type, id and name length,
		// the name, 36 for three vectors, 1 for visible and 4 for culling. With the name "Sign"
		// that is 12 + 4 + 36 + 1 + 4 = 57 bytes.
		if (tag == VEXEL_TAG_NODE)
			countMaterialRecords(bytes, body + 12 + nameLength + 12 * 3 + 1 + 4, next, depth + 1, out);
		else if (tag == VEXEL_TAG_MATERIAL && depth > 0)
			++out[slot];
		else if (tag == VEXEL_TAG_DOCUMENT || tag == VEXEL_TAG_NODE_TREE)
			countMaterialRecords(bytes, body, next, -1, out);
		else if (tag == VEXEL_TAG_SCENE)
			countMaterialRecords(bytes, body + 4, next, -1, out);
		// The next position is at least six bytes further on even for an empty chunk, so the loop
		// ends.
		position = next;
	}
}

std::vector<u32> materialRecords(const std::vector<u8>& bytes)
{
	std::vector<u32> counts;
	// The first chunk stands behind a file header of 12 bytes. Starting at -1 means that no record
	// has been entered yet.
	countMaterialRecords(bytes, 12, bytes.size(), -1, counts);
	return counts;
}

//! Whether the document chunk holds a settings chunk.
bool holdsSettings(const std::vector<u8>& bytes)
{
	// The document chunk starts at byte 12, so its length is in bytes 14 to 17 and its content
	// starts at 18. The bytes must reach at least that far.
	const size_t end = std::min(bytes.size(), 18 + (bytes[14] | bytes[15] << 8 | bytes[16] << 16 | static_cast<size_t>(bytes[17]) << 24));
	// Steps from chunk to chunk by six header bytes plus the length, without looking inside them,
	// so only a settings chunk directly in the document chunk counts.
	for (size_t position = 18; position + 6 <= end;)
	{
		if ((bytes[position] | bytes[position + 1] << 8) == VEXEL_TAG_SETTINGS)
			return true;
		position += 6 + (bytes[position + 2] | bytes[position + 3] << 8 | bytes[position + 4] << 16 |
			static_cast<size_t>(bytes[position + 5]) << 24);
	}
	return false;
}


//! The files a document embeds as the reader takes them: kind, name and bytes.
std::vector<std::string> embeddedFiles(const std::vector<u8>& bytes)
{
	std::vector<SVexelEmbeddedFile> files;
	CSceneJsonDocument::readEmbeddedFiles(bytes, files);
	std::vector<std::string> out;
	// Files are listed in the order they are read, so a document that holds the same files in
	// another order compares as different.
	for (const SVexelEmbeddedFile& file : files)
		out.push_back(std::to_string(file.Kind) + " " + file.Name.c_str() + " " + hex(file.Bytes));
	return out;
}

//! The lines where two descriptions part, for the message.
std::string differences(const std::vector<std::string>& expected, const std::vector<std::string>& actual)
{
	std::string text;
	// Runs to the end of the longer list and shows "(none)" where the other has no line. Lines are
	// paired by index, so one extra line also makes the lines after it show up as different.
	for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i)
	{
		const std::string a = i < expected.size() ? expected[i] : "(none)";
		const std::string b = i < actual.size() ? actual[i] : "(none)";
		if (a != b)
			text += "read from the document: " + a + "\nread after the round trip: " + b + "\n";
	}
	return text;
}

// One document to send through the text format. Name shows up in the trace of a failure.
struct SCase
{
	const char* Name;
	std::vector<u8> Bytes;
	//! Whether the compiled document must hold as many material chunks per node record as this one (false
	//! where the reader drops some: chunks before the node exists, more than the node's materials).
	bool SameMaterialRecords;
};

class SceneJsonForeignDocumentTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		// As the tools read documents: texture names are kept where no such file exists.
		Device->getSceneManager()->getParameters()->setAttribute(CTextureLoader::KEEP_NAMES_PARAMETER, true);
		std::string pattern = (std::filesystem::temp_directory_path() / "prismora-foreign-XXXXXX").string();
		// mkdtemp creates the directory and writes the name it chose over the six X characters, so
		// it needs a string it may change.
		ASSERT_TRUE(mkdtemp(&pattern[0]));
		// The closing slash is needed because side file names are appended to Root as plain text.
		Root = pattern + "/";
	}
	void TearDown() override
	{
		// With an error code, remove_all reports a failure instead of throwing, so cleaning up
		// cannot end the test run.
		std::error_code ignored;
		std::filesystem::remove_all(Root, ignored);
		Device->drop();
	}

	// The caller owns the document and must drop it. It is returned even when loading fails, with
	// the failure recorded by the check.
	CVexelDocument* load(const std::vector<u8>& bytes) const
	{
		CVexelDocument* d = new CVexelDocument(Device, 0);
		io::IReadFile* file = test::createReadFile(Device, bytes);
		EXPECT_EQ(d->load(file), VEXEL_LOAD_OK);
		file->drop();
		return d;
	}

	//! Decompiles into Root (the JSON text and its side files), as the tool does; false on error.
	bool decompile(const std::vector<u8>& bytes, std::string& text, std::string& report) const
	{
		CSceneJsonContext context(Device, Root);
		SceneJson json;
		if (!CSceneJsonDocument::decompile(bytes, json, context))
		{
			report = context.getReport();
			return false;
		}
		text = CSceneJsonDocument::toText(json);
		// The context collects side files in memory. They must be on disk before compile runs,
		// which looks for them under the same Root.
		for (const CSceneJsonContext::SSideFile& side : context.getSideFiles())
		{
			// A side file's name may contain directories, and fopen does not create them.
			std::filesystem::create_directories(std::filesystem::path(Root + side.Name).parent_path());
			FILE* file = fopen((Root + side.Name).c_str(), "wb");
			if (!file)
				return false;
			fwrite(side.Bytes.data(), 1, side.Bytes.size(), file);
			fclose(file);
		}
		return true;
	}

	bool compile(const std::string& text, std::vector<u8>& bytes, std::string& report) const
	{
		CSceneJsonContext context(Device, Root);
		SceneJson json;
		// A text that does not parse is not compiled, so the report then speaks of the parse error
		// alone.
		const bool good = CSceneJsonDocument::parse(text, "scene.json", json, context) &&
			CSceneJsonDocument::compile(json, bytes, context);
		// Filled on success as well, so messages that did not stop the compilation are not lost.
		report = context.getReport();
		return good;
	}

	void checkRoundTrip(const SCase& c) const
	{
		SCOPED_TRACE(c.Name);
		CVexelDocument* original = load(c.Bytes);
		// Decided from the original and used for both descriptions. The compiled document may hold
		// settings where the original had none, and asking each document separately would then
		// compare a random identifier with "(new)".
		const bool newIdentifier = !holdsSettings(c.Bytes);
		const std::vector<std::string> expected = describe(Device, original, newIdentifier);
		original->drop();
		std::string text, report;
		ASSERT_TRUE(decompile(c.Bytes, text, report)) << report;
		std::vector<u8> compiled;
		ASSERT_TRUE(compile(text, compiled, report)) << report << "\n" << text;
		CVexelDocument* back = load(compiled);
		const std::vector<std::string> actual = describe(Device, back, newIdentifier);
		back->drop();
		EXPECT_EQ(expected, actual) << differences(expected, actual) << text;
		EXPECT_EQ(embeddedFiles(c.Bytes), embeddedFiles(compiled));
		// Records that leave materials out still do (the reader gives such nodes the same materials either way).
		if (c.SameMaterialRecords)
		{
			// The braces keep the check macro, which contains an if and else of its own, clearly
			// inside this condition.
			EXPECT_EQ(materialRecords(c.Bytes), materialRecords(compiled)) << text;
		}
		// And the compiled document shows as the same text.
		std::string again;
		ASSERT_TRUE(decompile(compiled, again, report)) << report;
		EXPECT_EQ(text, again);
	}

	IrrlichtDevice* Device;
	std::string Root;
};

TEST_F(SceneJsonForeignDocumentTest, BehaviorsComeBackWhateverTheirFieldsAndTheNodesTheyName)
{
	// The path comes after the camera that follows it; the camera to switch to after the path as well.
	const auto follower = [](const SFollowPath& f, bool closed) {
		// The outer function copies f and closed, as it must not depend on the arguments of the
		// call that made it. The inner ones run while it is running and can use references.
		return sceneOf([=](CVexelSerializer& w) {
			nodeRecord(w, "fcam", 20, "Eye", core::vector3df(0, 5, -20), [&](CVexelSerializer& r) {
				cameraPayload(r, true);
				followPath(r, f);
			});
			nodeRecord(w, "fdyt", 21, "Walker", core::vector3df(), [&](CVexelSerializer& r) {
				dummyPayload(r);
				followPath(r, f);
			});
			// The path is the third record and "Other" the fourth, so both followers are read
			// before the nodes they name exist, and the names have to be resolved later.
			nodeRecord(w, "fpth", 22, "track", core::vector3df(), [&](CVexelSerializer& r) { pathPayload(r, closed); });
			nodeRecord(w, "fcam", 23, "Other", core::vector3df(5, 5, 5), [&](CVexelSerializer& r) { cameraPayload(r, false); });
		});
	};
	// No record is called "Nobody" or "missing". These rows check that a name that leads nowhere
	// is kept as it was and not cleared or refused.
	const SCase cases[] = {
		{ "an open path, switching to a camera at its end",
			follower({ "track", false, true, core::vector3df(), 2, "Other", 0 }, false), true },
		{ "a closed path whose record still says to switch to a camera",
			follower({ "track", false, true, core::vector3df(), 2, "Other", 0 }, true), true },
		{ "a closed path, stopping at its end", follower({ "track", true, false, core::vector3df(0, 90, 0), 1, "", 0 }, true), true },
		{ "a rotation stored while the follower does not look where it goes",
			follower({ "track", false, false, core::vector3df(10, 20, 30), 0, "Other", 0 }, false), true },
		{ "a time displacement (stored behind its flag)",
			follower({ "track", true, true, core::vector3df(1, 2, 3), 2, "Nobody", -250 }, false), true },
		{ "a path that is not in the scene", follower({ "missing", false, true, core::vector3df(), 2, "Other", 400 }, false), true },
		{ "keys that hide nodes defined later, on a camera and on a dummy",
			sceneOf([](CVexelSerializer& w) {
				nodeRecord(w, "fcam", 30, "Eye", core::vector3df(), [](CVexelSerializer& r) {
					cameraPayload(r, true);
					// Node 32 is the last record of this scene, so both keys name a node that has
					// not been read yet.
					keyHidesNode(r, KEY_KEY_H, 32, false);
				});
				nodeRecord(w, "fdyt", 31, "Switch", core::vector3df(), [](CVexelSerializer& r) {
					dummyPayload(r);
					keyHidesNode(r, KEY_KEY_J, 32, true);
				});
				nodeRecord(w, "fbll", 32, "Sign", core::vector3df(), [](CVexelSerializer& r) { billboardPayload(r); });
			}),
			true },
		{ "model viewers with and without their sliding and zoom values",
			sceneOf([](CVexelSerializer& w) {
				for (int i = 0; i < 4; ++i)
					nodeRecord(w, "fcam", 40 + i, "Viewer", core::vector3df(), [&](CVexelSerializer& r) {
						cameraPayload(r, i == 0);
						// The two low bits of i give the four combinations: 0 has neither part, 1
						// only the first, 2 only the second and 3 both.
						modelViewer(r, (i & 1) != 0, (i & 2) != 0);
					});
			}),
			true },
	};
	for (const SCase& c : cases)
		checkRoundTrip(c);
}

// The helpers build one mesh or one billboard with chosen chunks around its payload, so each row
// varies only which material chunks a record holds and where they stand.
TEST_F(SceneJsonForeignDocumentTest, NodesComeBackWithTheMaterialRecordsTheyHeld)
{
	// records runs after the mesh payload, so its chunks come when the node already exists.
	const auto ownMesh = [](u32 buffers, const Body& records) {
		return sceneOf([=](CVexelSerializer& w) {
			nodeRecord(w, "fmsh", 50, "Rock", core::vector3df(1, 2, 3), [&](CVexelSerializer& r) {
				meshPayload(r, [&](CVexelSerializer& p) { staticMesh(p, buffers); });
				records(r);
			});
		});
	};
	// Chunks can be placed on either side of the creation chunk, because a material chunk is
	// treated differently before the node exists.
	const auto billboard = [](const Body& before, const Body& after) {
		return sceneOf([=](CVexelSerializer& w) {
			nodeRecord(w, "fbll", 51, "Sign", core::vector3df(), [&](CVexelSerializer& r) {
				before(r);
				billboardPayload(r);
				after(r);
			});
		});
	};
	const auto none = [](CVexelSerializer&) {};
	// A material chunk unlike the mesh's own material in colour, so a description shows which of
	// the two a node draws with.
	const auto red = [](CVexelSerializer& w) {
		chunk(w, VEXEL_TAG_MATERIAL, [](CVexelSerializer& c) { material(c, 0xFFFF0000, "red.png"); });
	};
	const SCase cases[] = {
		{ "a mesh of its own and no material chunk: the node draws with the mesh's materials", ownMesh(1, none), true },
		{ "a mesh of its own and a material chunk of another colour", ownMesh(1, red), true },
		{ "a mesh of two buffers and a material chunk for the first only", ownMesh(2, red), true },
		{ "a mesh of its own with a text chunk that is empty", sceneOf([](CVexelSerializer& w) {
			nodeRecord(w, "fmsh", 52, "Plain", core::vector3df(), [](CVexelSerializer& r) {
				meshPayload(r, [](CVexelSerializer& p) {
					chunk(p, VEXEL_TAG_MESH_STRING, [](CVexelSerializer& c) { c.writeString(""); });
					staticMesh(p, 1);
				});
			});
		}), true },
		{ "a billboard without a material chunk", billboard(none, none), true },
		{ "a billboard with its material", billboard(none, red), true },
		{ "a material chunk before the node exists (dropped) and more than the node has",
			billboard(red, [&](CVexelSerializer& w) {
				// With the one in front this record holds three material chunks. Some are dropped
				// when read, so the counts cannot match and the row turns that comparison off; the
				// materials themselves are still compared.
				red(w);
				red(w);
			}),
			false },
		{ "children and a behavior before the node's creation chunk (children go to the parent)",
			sceneOf([](CVexelSerializer& w) {
				nodeRecord(w, "fdyt", 53, "Late", core::vector3df(), [](CVexelSerializer& r) {
					nodeRecord(r, "fbll", 54, "Early child", core::vector3df(), [](CVexelSerializer& c) { billboardPayload(c); });
					keyHidesNode(r, KEY_KEY_K, 54, false);
					// The creation chunk stands in the middle on purpose: a child and a behavior
					// come before it and another pair after it, so one record covers both
					// situations.
					dummyPayload(r);
					nodeRecord(r, "fbll", 55, "Child", core::vector3df(), [](CVexelSerializer& c) { billboardPayload(c); });
					keyHidesNode(r, KEY_KEY_L, 55, false);
				});
			}),
			true },
	};
	for (const SCase& c : cases)
		checkRoundTrip(c);
}

// The builders each write one kind of chunk, and the rows put them together in different orders or
// leave them out.
TEST_F(SceneJsonForeignDocumentTest, DocumentsComeBackWhateverTheyLeaveOutOrHoldInAnotherOrder)
{
	// Returns a function that writes a settings chunk. The two flag values decide which
	// conditional fields are written, and reversed turns the order of the three sub-chunks around.
	const auto settings = [](s32 secondFlags, s32 flags, bool reversed) {
		return [=](CVexelSerializer& w) {
			chunk(w, VEXEL_TAG_SETTINGS, [&](CVexelSerializer& s) {
				s.writeInt(3);
				s.writeString("Other writer");
				const Body second = [&](CVexelSerializer& c) {
					for (const s32 v : { 800, 600, 40, 1 })
						c.writeInt(v);
					c.writeInt(secondFlags);
					// The text is there only if one of the three low bits is set: 1 writes it, 0
					// and 8 do not. The condition must match the reader's, or the bytes behind it
					// would be read as the wrong fields.
					if (secondFlags & 7)
						c.writeString("splash.png");
				};
				const Body loading = [&](CVexelSerializer& c) {
					c.writeInt(flags);
					c.writeInt(0);
					// Bit 2 decides about colour and text together: the rows with 3 and 2 write
					// them, the row with 1 does not.
					if (flags & 2)
					{
						c.writeColor(video::SColor(0xFF336699));
						c.writeString("Wait $PROGRESS$");
					}
				};
				const Body application = [](CVexelSerializer& c) {
					for (const s32 v : { 1, 2, 3, 4, 5 })
						c.writeInt(v);
					c.writeString("org.example.game");
					c.writeString("A game");
					c.writeString("2.1");
				};
				if (reversed)
				{
					chunk(s, VEXEL_TAG_SETTINGS_APPLICATION, application);
					chunk(s, VEXEL_TAG_SETTINGS_FLAGS, loading);
					chunk(s, VEXEL_TAG_SETTINGS_SECOND, second);
				}
				else
				{
					chunk(s, VEXEL_TAG_SETTINGS_SECOND, second);
					chunk(s, VEXEL_TAG_SETTINGS_FLAGS, loading);
					chunk(s, VEXEL_TAG_SETTINGS_APPLICATION, application);
				}
			});
		};
	};
	// Two nodes that several scenes share. The behavior on the root record further down names node
	// 61, so this number must stay in step with it.
	const auto someNodes = [](CVexelSerializer& w) {
		nodeRecord(w, "fpth", 60, "Loop", core::vector3df(), [](CVexelSerializer& r) { pathPayload(r, true); });
		nodeRecord(w, "fbll", 61, "Sign", core::vector3df(), [](CVexelSerializer& r) { billboardPayload(r); });
	};
	const auto sceneSettings = [](CVexelSerializer& w) {
		chunk(w, VEXEL_TAG_SCENE_SETTINGS, [](CVexelSerializer& c) {
			for (const s32 v : { 5, 512, 2000 })
				c.writeInt(v);
			c.writeFloat(0.25f);
			c.writeInt(7);
			c.writeBool(true);
			c.writeBool(false);
		});
	};
	const auto defaultCamera = [](CVexelSerializer& w) {
		chunk(w, VEXEL_TAG_DEFAULT_CAMERA, [](CVexelSerializer& c) {
			c.writeVector3(core::vector3df(1, 2, 3));
			c.writeVector3(core::vector3df(4, 5, 6));
		});
	};
	const auto script = [](CVexelSerializer& w) {
		chunk(w, VEXEL_TAG_SCRIPT, [](CVexelSerializer& c) {
			c.writeInt(0);
			c.writeString("function onFrame() {}");
		});
	};
	const SCase cases[] = {
		{ "a document chunk holding nothing", document([](CVexelSerializer&) {}), true },
		{ "settings whose conditional fields are there, sub-chunks in the writer's order",
			document([&](CVexelSerializer& d) { settings(1, 3, false)(d); }), true },
		{ "settings without the conditional fields, sub-chunks in reverse order",
			document([&](CVexelSerializer& d) { settings(8, 1, true)(d); }), true },
		{ "the start scene first, the script before the settings, two scenes",
			document([&](CVexelSerializer& d) {
				// Index 1 means "Level", the second scene, and is read here before any scene
				// exists.
				chunk(d, VEXEL_TAG_START_SCENE, [](CVexelSerializer& c) { c.writeInt(1); });
				script(d);
				settings(0, 2, false)(d);
				scene3d(d, "Menu", [&](CVexelSerializer& s) { nodeTree(s, someNodes); });
				scene3d(d, "Level", [&](CVexelSerializer& s) {
					// Both scenes hold nodes with the same names and ids, so mixing up the two
					// scenes' nodes would not be hidden by different content; the settings and
					// camera follow only here.
					nodeTree(s, someNodes);
					sceneSettings(s);
					defaultCamera(s);
				});
			}),
			true },
		{ "scenes without settings, default camera or node tree", document([&](CVexelSerializer& d) {
			 scene3d(d, "Bare", [](CVexelSerializer&) {});
			 scene3d(d, "Camera only", defaultCamera);
		 }), true },
		{ "a scene whose base record is not first", document([&](CVexelSerializer& d) {
			 // Written with chunk instead of scene3d, so that the scene settings come directly
			 // after the scene's kind.
			 chunk(d, VEXEL_TAG_SCENE, [&](CVexelSerializer& s) {
				 s.writeInt(0);
				 sceneSettings(s);
				 nodeTree(s, someNodes);
			 });
		 }), true },
		{ "a root record without its creation chunk, with a behavior and nodes",
			document([&](CVexelSerializer& d) {
				scene3d(d, "Level", [&](CVexelSerializer& s) {
					// The tree is written by hand, because this root record must hold no creation
					// chunk but go straight on to a behavior and its nodes.
					chunk(s, VEXEL_TAG_NODE_TREE, [&](CVexelSerializer& t) {
						nodeRecord(t, "root", 0, "Top", core::vector3df(), [&](CVexelSerializer& r) {
							// The behavior stands before the nodes and names number 61, which
							// someNodes writes next.
							keyHidesNode(r, KEY_KEY_M, 61, false);
							someNodes(r);
						});
					});
				});
			}),
			true },
		{ "an embedded texture a material names, and an embedded file of no bytes", [&]() {
			 std::vector<u8> bytes = sceneOf([](CVexelSerializer& w) {
				 nodeRecord(w, "fmsh", 62, "Rock", core::vector3df(), [](CVexelSerializer& r) {
					 meshPayload(r, [](CVexelSerializer& p) { staticMesh(p, 1); });
				 });
			 });
			 const std::vector<u8> image = test::bmpBytes(2, 2, 200);
			 // The embedded files form a chunk beside the document chunk, not inside it, so they
			 // are built separately and appended to the finished bytes.
			 const std::vector<u8> files = test::writeBytes([&](CVexelSerializer& w) {
				 chunk(w, VEXEL_TAG_EMBEDDED_FILES, [&](CVexelSerializer& e) {
					 chunk(e, VEXEL_TAG_EMBEDDED_FILE, [](CVexelSerializer& f) {
						 f.writeInt(1);
						 f.writeString("empty.png");
						 // A length of 0 with no bytes behind it. The file must still come back by
						 // name, which embeddedFiles shows as an entry with no hexadecimal digits.
						 f.writeInt(0);
					 });
					 chunk(e, VEXEL_TAG_EMBEDDED_FILE, [&](CVexelSerializer& f) {
						 f.writeInt(1);
						 f.writeString("stone.png");
						 // The length goes before the bytes and must equal their number, or the
						 // reader would look for the next chunk in the wrong place.
						 f.writeInt(static_cast<s32>(image.size()));
						 f.writeBytes(image.data(), static_cast<u32>(image.size()));
					 });
				 });
			 });
			 bytes.insert(bytes.end(), files.begin(), files.end());
			 return bytes;
		 }(), true },
		{ "a panorama scene without its records", document([&](CVexelSerializer& d) {
			 chunk(d, VEXEL_TAG_SCENE, [](CVexelSerializer& s) {
				 // The kind 1 makes this a panorama scene. Only the base record with name and
				 // background follows, so the panorama values compared are those the reader starts
				 // with.
				 s.writeInt(1);
				 chunk(s, VEXEL_TAG_SCENE_BASE, [](CVexelSerializer& c) {
					 c.writeString("View");
					 c.writeColor(video::SColor(0xFF000000));
				 });
			 });
		 }), true },
	};
	for (const SCase& c : cases)
		checkRoundTrip(c);
}

} // namespace

#include "CFileKindFolder.h"
#include "TestSupport.h"

#include "document/CVexel3DScene.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelDocument.h"
#include "document/CVexelPanoramaScene.h"
#include "document/VexelTags.h"
#include "engine/CSceneManagerExtension.h"
#include "sound/ISoundEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

using namespace irr;
using namespace prismora;

namespace
{

//! Loader of the tests' ".tst" files (BMP bytes, so that they pass the image check): records the first
//! pixel byte of every image it decodes.
class CRecordingImageLoader : public video::IImageLoader
{
public:
	explicit CRecordingImageLoader(video::IVideoDriver* driver) : Driver(driver) {}
	bool isALoadableFileExtension(const io::path& name) const override { return core::hasFileExtension(name, "tst"); }
	// Content is accepted unseen, so what gets recorded depends on loadImage() alone.
	bool isALoadableFileFormat(io::IReadFile* file) const override { return true; }
	video::IImage* loadImage(io::IReadFile* file) const override
	{
		u8 first = 0;
		// BMP pixel data starts at byte 54, after a 14-byte file header and a 40-byte info header.
		// A file too short for that gives no image and leaves no record.
		if (!file->seek(54) || file->read(&first, 1) != 1)
			return 0;
		Seen.push_back(first);
		// The picture itself does not matter to the tests, so a 1x1 image stands for whatever was
		// decoded.
		return Driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(1, 1));
	}
	// Mutable because loadImage() is const in the interface and still has to record.
	mutable std::vector<u8> Seen;

private:
	video::IVideoDriver* Driver;
};

//! Sound engine that records what is registered.
class CRecordingSoundEngine : public ISoundEngine
{
public:
	bool addSoundSourceFromMemory(const c8* name, const void* data, u32 size) override
	{
		// The first source under a name stays and a later one is refused. Names and Sizes grow
		// together, so an index means the same source in both.
		if (hasSoundSource(name))
			return false;
		Names.push_back(name);
		Sizes.push_back(size);
		return true;
	}
	bool hasSoundSource(const c8* name) const override
	{
		for (const std::string& n : Names)
			if (n == name)
				return true;
		return false;
	}
	u32 getSoundSourceCount() const override { return static_cast<u32>(Names.size()); }
	const c8* getSoundSourceName(u32 index) const override { return index < Names.size() ? Names[index].c_str() : 0; }
	ISound* play2D(const c8*, bool, bool, bool) override { return 0; }
	ISound* play3D(const c8*, const core::vector3df&, bool, bool, bool) override { return 0; }
	void stopAllSounds() override {}
	void setListenerPosition(const core::vector3df&, const core::vector3df&, const core::vector3df&,
		const core::vector3df&) override
	{
	}
	std::vector<std::string> Names;
	std::vector<u32> Sizes;
};

class DocumentTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_TRUE(Device);
		Loader = new CRecordingImageLoader(Device->getVideoDriver());
		Device->getVideoDriver()->addExternalImageLoader(Loader);
		Sound = new CRecordingSoundEngine();
		Document = new CVexelDocument(Device, Sound);
	}
	void TearDown() override
	{
		// The document goes before the sound engine and the device it was built on. The loader is
		// dropped here only for the reference taken by new, as the driver holds its own.
		Document->drop();
		Sound->drop();
		Loader->drop();
		Device->drop();
	}

	// Loads from a memory file that is released before returning, so a test can inspect the
	// document but not the file.
	E_VEXEL_LOAD_RESULT load(const std::vector<u8>& bytes)
	{
		io::IReadFile* file = test::createReadFile(Device, bytes);
		const E_VEXEL_LOAD_RESULT result = Document->load(file);
		file->drop();
		return result;
	}

	//! A document with scenes named by their background colour index, in the given kinds.
	std::vector<u8> documentBytes(const std::vector<s32>& kinds, s32 startIndex,
		const std::vector<SVexelEmbeddedFile>& embedded = {}, const char* title = "Title", const char* script = "")
	{
		CVexelDocument* doc = new CVexelDocument(Device, 0);
		doc->getSettings().Title = title;
		doc->setScript(script);
		// The default identifier carries a random number of 1 to 5 digits: fixed here, so that documents
		// of one and two scenes share their first bytes.
		doc->getSettings().ApplicationIdentifier = "com.tolvane.app00012345";
		for (size_t i = 0; i < kinds.size(); ++i)
		{
			scene::ISceneManager* sm = Device->getSceneManager()->createNewSceneManager(false);
			// Kind 0 makes a 3D scene and any other number a panorama, so { 0, 1, 0 } gives a
			// panorama between two 3D scenes.
			CVexelScene* scene = kinds[i] == 0 ? static_cast<CVexelScene*>(new CVexel3DScene(sm))
				: static_cast<CVexelScene*>(new CVexelPanoramaScene(sm));
			// The scene holds the manager from here on; it is fetched back through the scene
			// below.
			sm->drop();
			scene->setName(("scene" + std::to_string(i)).c_str());
			// The index lands in the lowest colour byte: scene 2 gets 0xFF000002, which lets a
			// test recognise a scene without its name.
			setBackgroundColor(scene->getSceneManager(), video::SColor(0xFF000000 + static_cast<u32>(i)));
			doc->addScene(scene);
			scene->drop();
		}
		doc->setStartSceneIndex(startIndex);
		std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
			w.writeHeader();
			// Embedded files follow the document chunk, and nothing at all is written for an empty
			// list, so such a document ends with its last chunk.
			doc->writeDocument(&w);
			if (!embedded.empty())
				CVexelDocument::writeEmbeddedFiles(&w, embedded);
		});
		doc->drop();
		return bytes;
	}

	IrrlichtDevice* Device = 0;
	CRecordingImageLoader* Loader = 0;
	CRecordingSoundEngine* Sound = 0;
	CVexelDocument* Document = 0;
};

TEST_F(DocumentTest, LoadResults)
{
	struct Case
	{
		const char* What;
		std::vector<u8> Bytes;
		E_VEXEL_LOAD_RESULT Expected;
	};
	const std::vector<u8> good = documentBytes({ 0 }, 0);
	std::vector<u8> newer = good;
	// The header is 12 bytes: four of magic, four version digits and four more. Byte 7 is the last
	// digit, so "0401" becomes "0402", one newer than is accepted.
	newer[7] = '2';
	std::vector<u8> wrongFirstChunk = good;
	// Byte 12 is the first after the header, where the tag of the first chunk begins.
	wrongFirstChunk[12] = 2;
	const std::vector<u8> headerOnly(good.begin(), good.begin() + 12);
	const Case cases[] = {
		{ "good", good, VEXEL_LOAD_OK },
		{ "version too new", newer, VEXEL_LOAD_TOO_NEW },
		{ "wrong magic", std::vector<u8>{ 'a', 'b', 'c', 'd', '0', '4', '0', '1', 0, 0, 0, 0 }, VEXEL_LOAD_NOT_A_DOCUMENT },
		{ "first chunk not a document", wrongFirstChunk, VEXEL_LOAD_NOT_A_DOCUMENT },
		{ "header only", headerOnly, VEXEL_LOAD_NOT_A_DOCUMENT },
		{ "empty", std::vector<u8>{}, VEXEL_LOAD_NOT_A_DOCUMENT },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		// A fresh document per case keeps an earlier success from hiding a failure. The last
		// SetUp() is matched by the framework's own TearDown().
		TearDown();
		SetUp();
		EXPECT_EQ(load(c.Bytes), c.Expected);
	}
	EXPECT_EQ(Document->load(0), VEXEL_LOAD_NO_FILE);
}

TEST_F(DocumentTest, SettingsRoundTrip)
{
	CVexelDocument* source = new CVexelDocument(Device, 0);
	SDocumentSettings& s = source->getSettings();
	// Values are picked to differ from the defaults where those are known, such as 7 against 1
	// here, so a field that was never stored cannot pass by luck.
	s.FirstWord = 7;
	s.Title = "T\xc3\xaftle";
	// The loading screen flag is needed for the colour and text set below, which are stored only
	// along with it.
	s.Flags = SDocumentSettings::FLAG_SHOW_FPS | SDocumentSettings::FLAG_LOADING_SCREEN;
	s.LoadingScreenColor = video::SColor(0xFF102030);
	s.LoadingScreenText = "Wait $PROGRESS$";
	s.WindowsTarget[6] = 99;
	s.WindowsTargetFlags[2] = true;
	s.SecondTarget[0] = 1024;
	s.ThirdTargetText = "third";
	s.ThirdTargetValue = -5;
	s.FourthTarget[2] = 2;
	s.FourthTargetFlags[3] = true;
	s.Application[4] = 0;
	s.ApplicationIdentifier = "com.example.x";
	s.ApplicationText = "text";
	s.ApplicationVersion = "2.5";
	source->setScript("print('hi');");
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		w.writeHeader();
		source->writeDocument(&w);
	});
	source->drop();
	ASSERT_EQ(load(bytes), VEXEL_LOAD_OK);
	const SDocumentSettings& r = Document->getSettings();
	EXPECT_EQ(r.FirstWord, 7);
	EXPECT_STREQ(r.Title.c_str(), "T\xc3\xaftle");
	EXPECT_TRUE(r.showsFrameRate());
	EXPECT_EQ(r.LoadingScreenColor.color, 0xFF102030u);
	EXPECT_STREQ(r.LoadingScreenText.c_str(), "Wait $PROGRESS$");
	EXPECT_EQ(r.WindowsTarget[6], 99);
	EXPECT_TRUE(r.WindowsTargetFlags[2]);
	EXPECT_EQ(r.SecondTarget[0], 1024);
	EXPECT_STREQ(r.ThirdTargetText.c_str(), "third");
	EXPECT_EQ(r.ThirdTargetValue, -5);
	EXPECT_EQ(r.FourthTarget[2], 2);
	EXPECT_TRUE(r.FourthTargetFlags[3]);
	EXPECT_EQ(r.Application[4], 0);
	EXPECT_STREQ(r.ApplicationIdentifier.c_str(), "com.example.x");
	EXPECT_STREQ(r.ApplicationVersion.c_str(), "2.5");
	EXPECT_STREQ(Document->getScript().c_str(), "print('hi');");
}

TEST_F(DocumentTest, DefaultSettings)
{
	const SDocumentSettings s;
	EXPECT_EQ(s.FirstWord, 1);
	// The value 2 is the loading screen bit alone, so the frame rate stays hidden.
	EXPECT_EQ(s.Flags, 2);
	EXPECT_FALSE(s.showsFrameRate());
	EXPECT_EQ(s.LoadingScreenColor.color, 0xFF000000u);
	EXPECT_STREQ(s.LoadingScreenText.c_str(), "Loading $PROGRESS$...");
	EXPECT_EQ(s.WindowsTarget[2], 4);
	EXPECT_EQ(s.FourthTarget[2], 5);
	EXPECT_EQ(s.SecondTarget[4], 128);
	const core::stringc prefix("com.tolvane.app000");
	// At least one character must follow the prefix, or the number parsed below would come from an
	// empty string.
	ASSERT_GT(s.ApplicationIdentifier.size(), prefix.size());
	EXPECT_TRUE(s.ApplicationIdentifier.equalsn(prefix, prefix.size()));
	const s32 number = core::strtol10(s.ApplicationIdentifier.c_str() + prefix.size());
	// The number is random, so only its range can be checked.
	EXPECT_GE(number, 0);
	EXPECT_LE(number, 89999);
	EXPECT_STREQ(s.ApplicationVersion.c_str(), "1.0");
}

TEST_F(DocumentTest, LoadingTextOnlyReadWhenFlagged)
{
	// Flags without bit 1: colour and text are not in the chunk, and the defaults stay.
	const std::vector<u8> bytes = test::writeBytes([](CVexelSerializer& w) {
		w.writeHeader();
		w.beginChunk(VEXEL_TAG_DOCUMENT);
		w.beginChunk(VEXEL_TAG_SETTINGS);
		w.writeInt(1);
		w.writeString("x");
		w.beginChunk(VEXEL_TAG_SETTINGS_FLAGS);
		// Flags of 1 differ from the default 2, which proves that the chunk was read although the
		// loading text keeps its default.
		w.writeInt(1);
		w.writeInt(0);
		w.endChunk();
		w.endChunk();
		w.endChunk();
	});
	ASSERT_EQ(load(bytes), VEXEL_LOAD_OK);
	EXPECT_EQ(Document->getSettings().Flags, 1);
	EXPECT_STREQ(Document->getSettings().LoadingScreenText.c_str(), "Loading $PROGRESS$...");
}

TEST_F(DocumentTest, StartIndexRules)
{
	struct Case
	{
		s32 Stored; // -2: no chunk 1004
		u32 Scenes;
		s32 Expected;
	};
	// An index past the last scene falls back to 0, as with 2 or 5 of 2 scenes. A document that
	// stores none keeps -1, and one without scenes keeps 0 although there is nothing at that
	// index.
	const Case cases[] = {
		{ -2, 2, -1 }, { 0, 2, 0 }, { 1, 2, 1 }, { 2, 2, 0 }, { 5, 2, 0 }, { 0, 0, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Stored) + " of " + std::to_string(c.Scenes));
		TearDown();
		SetUp();
		// The writer is given -1 for the case without a chunk; -2 only marks that case in the
		// table.
		ASSERT_EQ(load(documentBytes(std::vector<s32>(c.Scenes, 0), c.Stored == -2 ? -1 : c.Stored)), VEXEL_LOAD_OK);
		EXPECT_EQ(Document->getStartSceneIndex(), c.Expected);
		// For -1, and for 0 in an empty document, both sides have no scene to return, so this also
		// checks that no current scene is made up.
		EXPECT_EQ(Document->getCurrentScene(), Document->getScene(c.Expected));
	}
}

TEST_F(DocumentTest, ScenesKeepKindNameBackgroundAndOrder)
{
	ASSERT_EQ(load(documentBytes({ 0, 1, 0 }, 1)), VEXEL_LOAD_OK);
	ASSERT_EQ(Document->getSceneCount(), 3u);
	for (u32 i = 0; i < 3; ++i)
	{
		CVexelScene* scene = Document->getScene(static_cast<s32>(i));
		EXPECT_EQ(scene->getSceneType(), i == 1 ? 1 : 0);
		EXPECT_STREQ(scene->getName().c_str(), ("scene" + std::to_string(i)).c_str());
		EXPECT_EQ(getBackgroundColor(scene->getSceneManager()).color, 0xFF000000u + i);
		// Each scene must own a separate manager; sharing the device's would mix the nodes of all
		// scenes.
		EXPECT_NE(scene->getSceneManager(), Device->getSceneManager());
	}
	// An index outside the range on either side gives null, so callers can pass an unchecked one.
	EXPECT_EQ(Document->getScene(3), nullptr);
	EXPECT_EQ(Document->getScene(-1), nullptr);
}

TEST_F(DocumentTest, LoadReportSaysWhatFailedAndWhere)
{
	const std::vector<u8> two = documentBytes({ 0, 0 }, -1);
	// The second scene chunk starts where a document of one scene ends.
	const size_t second = documentBytes({ 0 }, -1).size();
	std::vector<u8> newer = two;
	newer[7] = '9';
	std::vector<u8> badMagic = two;
	badMagic[0] = 'X';
	std::vector<u8> unknownKind = two;
	// A chunk header is a 2-byte tag and a 4-byte length, so the scene's kind starts 6 bytes in.
	// Only its lowest byte is changed, turning kind 0 into 7.
	unknownKind[second + 6] = 7;
	// A sub-chunk that claims more than its scene holds, in a file that is whole.
	std::vector<u8> overlong = two;
	const size_t firstScene = documentBytes({}, -1).size();
	// Past the scene's header (6) and kind (4) lies the base record; past its tag (2), offset 3 is
	// the highest byte of the little-endian length. Setting it to 0x10 adds 268435456 bytes to the
	// claim.
	overlong[firstScene + 6 + 4 + 2 + 3] = 0x10;
	struct Case
	{
		const char* What;
		std::vector<u8> Bytes;
		std::string Report;
	};
	// Offsets in the reports count from the start of the file and point at a chunk's tag. The cut
	// at second + 20 leaves the base record's 6-byte header and 4 bytes of its body, so its tag
	// and length can still be read and named.
	const Case cases[] = {
		{ "whole", two, "" },
		{ "cut inside the second scene", std::vector<u8>(two.begin(), two.begin() + second + 20),
			// The innermost chunk the cut runs through: the second scene's base record.
			"chunk 26 at byte " + std::to_string(second + 10) +
				" runs past the end of the file; loaded 1 of 2 scenes" },
		{ "unknown kind", unknownKind,
			"scene chunk at byte " + std::to_string(second) + " is of unknown kind 7; loaded 1 of 2 scenes" },
		{ "sub-chunk longer than its scene", overlong,
			"chunk 26 at byte " + std::to_string(firstScene + 10) +
				" runs past the end of the chunk that holds it; loaded 1 of 2 scenes" },
		{ "version too new", newer, "format version 0409 is newer than this player reads (0401); nothing loaded" },
		{ "bad magic", badMagic, "no scene document header at byte 0 (bad magic); nothing loaded" },
		{ "header only", std::vector<u8>(two.begin(), two.begin() + 12), "no document chunk at byte 12; nothing loaded" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		TearDown();
		SetUp();
		// The result is left unchecked because only the wording of the report matters here; a
		// whole document must give an empty one.
		load(c.Bytes);
		EXPECT_EQ(std::string(Document->getLoadReport().c_str()), c.Report);
	}
}

TEST_F(DocumentTest, SceneDetailsUnknownKindsAndBaseRecordNotFirst)
{
	const std::vector<u8> bytes = test::writeBytes([](CVexelSerializer& w) {
		w.writeHeader();
		w.beginChunk(VEXEL_TAG_DOCUMENT);
		// A kind this reader does not know: no scene.
		w.beginChunk(VEXEL_TAG_SCENE);
		w.writeInt(7);
		w.beginChunk(VEXEL_TAG_SCENE_BASE);
		w.writeString("ghost");
		w.writeColor(video::SColor(0xFFFFFFFF));
		w.endChunk();
		w.endChunk();
		// A 3D scene whose first sub-chunk is the default camera: the base record comes later.
		w.beginChunk(VEXEL_TAG_SCENE);
		w.writeInt(0);
		w.beginChunk(VEXEL_TAG_DEFAULT_CAMERA);
		w.writeVector3(core::vector3df(1, 2, 3));
		w.writeVector3(core::vector3df(4, 5, 6));
		w.endChunk();
		w.beginChunk(VEXEL_TAG_SCENE_SETTINGS);
		w.writeInt(9);
		w.writeInt(8);
		w.writeInt(7);
		w.writeFloat(0.5f);
		w.writeInt(6);
		w.writeBool(true);
		w.writeBool(false);
		w.endChunk();
		w.endChunk();
		w.endChunk();
	});
	ASSERT_EQ(load(bytes), VEXEL_LOAD_OK);
	// The scene of kind 7 is passed over without failing the load, so the 3D scene takes index 0.
	ASSERT_EQ(Document->getSceneCount(), 1u);
	CVexel3DScene* scene = static_cast<CVexel3DScene*>(Document->getScene(0));
	EXPECT_EQ(scene->DefaultCameraPosition, core::vector3df(1, 2, 3));
	EXPECT_EQ(scene->DefaultCameraTarget, core::vector3df(4, 5, 6));
	EXPECT_EQ(scene->SettingsValues[0], 9);
	// 0.5 has an exact binary form, so it survives the round trip and can be compared for
	// equality.
	EXPECT_EQ(scene->SettingsFloat, 0.5f);
	EXPECT_EQ(scene->SettingsLast, 6);
	EXPECT_TRUE(scene->SettingsFlags[0]);
	EXPECT_FALSE(scene->SettingsFlags[1]);
	// No base record was written for this scene, so its name stays empty and does not pick up
	// "ghost" from the skipped one.
	EXPECT_STREQ(scene->getName().c_str(), "");
}

TEST_F(DocumentTest, TruncatedDocumentKeepsWhatWasRead)
{
	const std::vector<u8> whole = documentBytes({ 0, 0, 0 }, 0);
	size_t lastCount = 0;
	// The range includes both ends: cut 0 is an empty file and the last cut is the whole document,
	// the one case that must give an empty report.
	for (size_t cut = 0; cut <= whole.size(); ++cut)
	{
		TearDown();
		SetUp();
		// Scenes lie inside the document chunk, so even a cut exactly between two of them leaves
		// that outer chunk short and has to be reported.
		load(std::vector<u8>(whole.begin(), whole.begin() + cut));
		// No cut goes unreported.
		EXPECT_EQ(Document->getLoadReport().empty(), cut == whole.size()) << "cut at " << cut;
		// Scenes appear one by one as the cut moves on, never vanish again.
		EXPECT_GE(Document->getSceneCount(), lastCount) << "cut at " << cut;
		// Carried over to the next, longer cut, which may never yield fewer scenes than this one.
		lastCount = Document->getSceneCount();
	}
	EXPECT_EQ(lastCount, 3u);
}

TEST_F(DocumentTest, WhetherADocumentHoldsAScriptIsToldAsLoadingWouldTell)
{
	// Whole and cut at every byte, with and without a script: the chunk headers alone give load()'s answer.
	for (const char* script : { "var started = true;", "" })
	{
		SCOPED_TRACE(script);
		const std::vector<u8> whole = documentBytes({ 0, 1 }, 0, {}, "Title", script);
		for (size_t cut = 0; cut <= whole.size(); ++cut)
		{
			TearDown();
			SetUp();
			const std::vector<u8> bytes(whole.begin(), whole.begin() + cut);
			io::IReadFile* file = test::createReadFile(Device, bytes);
			// Read from wherever the file was left, as the player's archive may be.
			file->seek(static_cast<long>(cut / 2));
			const bool holds = CVexelDocument::holdsScript(file);
			file->drop();
			// Loading uses a second file over the same bytes, so neither answer depends on where
			// the other left its reader.
			load(bytes);
			EXPECT_EQ(holds, Document->getScript().size() > 0) << "cut at " << cut;
		}
		// The last pass loaded the whole document, so this rules out that both answers were wrong
		// in the same way.
		EXPECT_EQ(*script != 0, Document->getScript().size() > 0);
	}
	EXPECT_FALSE(CVexelDocument::holdsScript(0));
}

TEST_F(DocumentTest, EmbeddedTextureRules)
{
	// An array and not a pointer to a literal, because mkdtemp() writes the final name over the X
	// characters.
	char folder[] = "/tmp/prismora-embedded-XXXXXX";
	ASSERT_TRUE(mkdtemp(folder));
	const std::string onDisk = std::string(folder) + "/disk.tst";
	const std::string hashed = std::string(folder) + "/#hashed.tst";
	for (const std::string& path : { onDisk, hashed })
	{
		FILE* f = fopen(path.c_str(), "wb");
		ASSERT_TRUE(f);
		// The disk copies carry pixel byte 100 and the embedded ones 1 to 5, so the recorded byte
		// tells which source was read.
		const std::vector<u8> image = test::bmpBytes(1, 1, 100);
		fwrite(image.data(), 1, image.size(), f);
		fclose(f);
	}
	const std::vector<SVexelEmbeddedFile> files = {
		{ VEXEL_EMBEDDED_TEXTURE, "first.tst", test::bmpBytes(1, 1, 1) },
		{ VEXEL_EMBEDDED_TEXTURE, "first.tst", test::bmpBytes(1, 1, 2) },
		{ VEXEL_EMBEDDED_TEXTURE, onDisk.c_str(), test::bmpBytes(1, 1, 3) },
		{ VEXEL_EMBEDDED_TEXTURE, hashed.c_str(), test::bmpBytes(1, 1, 4) },
		{ VEXEL_EMBEDDED_TEXTURE, "empty.tst", {} },
		// Texture and sound bits: the texture, tested first, wins.
		{ VEXEL_EMBEDDED_TEXTURE | VEXEL_EMBEDDED_SOUND, "both.tst", test::bmpBytes(1, 1, 5) },
		{ VEXEL_EMBEDDED_SOUND, "beep.wav", { 6, 6, 6 } },
		{ VEXEL_EMBEDDED_SOUND, "beep.wav", { 7 } },
	};
	ASSERT_EQ(load(documentBytes({ 0 }, 0, files)), VEXEL_LOAD_OK);
	// 1 is the first "first.tst", whose duplicate is not decoded. 100 shows that a file on disk
	// wins over its embedded copy, and 4 that a name starting with "#" is taken from the document
	// although the disk has it too. The empty entry leaves nothing, and 5 is the one with both
	// bits.
	EXPECT_EQ(Loader->Seen, (std::vector<u8>{ 1, 100, 4, 5 }));
	video::IVideoDriver* driver = Device->getVideoDriver();
	EXPECT_TRUE(driver->findTexture("first.tst"));
	EXPECT_TRUE(driver->findTexture(hashed.c_str()));
	EXPECT_FALSE(driver->findTexture("empty.tst"));
	// One name means that "both.tst" was not registered as a sound as well; the size 3 below shows
	// that the first "beep.wav" was kept.
	EXPECT_EQ(Sound->Names, (std::vector<std::string>{ "beep.wav" }));
	EXPECT_EQ(Sound->Sizes, (std::vector<u32>{ 3 }));
	// The files must go first, since rmdir() removes only an empty folder.
	unlink(onDisk.c_str());
	unlink(hashed.c_str());
	rmdir(folder);
}

TEST_F(DocumentTest, EmbeddedSoundsAreFoundByStoredNameFromAnyFolder)
{
	// Registering the name directly stands in for an embedded sound; "sounds/other.wav" is left
	// unregistered and so takes the path of an ordinary file.
	Sound->addSoundSourceFromMemory("sounds/beep.wav", "x", 1);
	struct SCase
	{
		const char* Stored;
		const char* Document;
		const char* Expected;
	};
	const SCase cases[] = {
		// Opened from elsewhere: the embedded source keeps its stored name.
		{ "sounds/beep.wav", "/some/dir/scene.vxel", "sounds/beep.wav" },
		{ "sounds/beep.wav", "../scene.vxel", "sounds/beep.wav" },
		{ "sounds/beep.wav", "scene.vxel", "sounds/beep.wav" },
		// Files the document does not embed still resolve against its folder.
		{ "sounds/other.wav", "/some/dir/scene.vxel", "/some/dir/sounds/other.wav" },
	};
	for (const SCase& c : cases)
	{
		// The archive is a single string, and the name given to the memory file is what decides
		// the folder that relative names resolve against.
		const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) { w.writeString(c.Stored); });
		io::IReadFile* file = test::createReadFile(Device, bytes, c.Document);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, Sound);
		EXPECT_STREQ(c.Expected, reader->readFileName().c_str()) << c.Stored << " in " << c.Document;
		reader->drop();
		file->drop();
	}
}

//! Keeps the lines the device logs.
class CLogLines : public IEventReceiver
{
public:
	bool OnEvent(const SEvent& event) override
	{
		// Other events are left unhandled; log lines are reported as handled once they are stored.
		if (event.EventType != EET_LOG_TEXT_EVENT)
			return false;
		Lines.push_back(event.LogEvent.Text);
		return true;
	}
	size_t count(const std::string& part) const
	{
		size_t n = 0;
		// Lines are counted, not occurrences: one that holds the text twice adds 1.
		for (const std::string& line : Lines)
			n += line.find(part) != std::string::npos ? 1 : 0;
		return n;
	}
	std::vector<std::string> Lines;
};

TEST_F(DocumentTest, TextureFilesThatAreNotRegularFilesAreSkippedWithALine)
{
	test::CFileKindFolder folder;
	ASSERT_TRUE(folder.isReady());
	CLogLines log;
	// The receiver is a local object, so it has to be detached again before the test ends.
	Device->setEventReceiver(&log);
	Device->getLogger()->setLogLevel(ELL_WARNING);
	// The last part of the folder's path, so that "../" + leaf leaves the folder and comes
	// straight back into it.
	const std::string leaf = folder.getRoot().substr(folder.getRoot().find_last_of('/') + 1);
	struct Case
	{
		//! As the document stores it; the document lies in the folder.
		std::string Stored;
		bool Loaded;
		//! The line that says why it was skipped, or empty.
		std::string Skipped;
	};
	// A missing file is not loaded either, but gives no line: the skip message is kept for names
	// that exist and cannot be used. The link is reported as what it leads to, under its own name.
	const Case cases[] = {
		{ "picture.tst", true, "" },
		// Names resolve as before: "..", and absolute names, which are tried below the folder first.
		{ "../" + leaf + "/picture.tst", true, "" },
		{ folder.path("picture.tst"), true, "" },
		{ "fifo.tst", false, "Skipped " + folder.path("fifo.tst") + ": a FIFO, not a regular file" },
		{ "link.tst", false, "Skipped " + folder.path("link.tst") + ": a FIFO, not a regular file" },
		{ folder.path("fifo.tst"), false, "Skipped " + folder.path("fifo.tst") + ": a FIFO, not a regular file" },
		{ "/dev/zero", false, "Skipped /dev/zero: a device, not a regular file" },
		{ "folder", false, "Skipped " + folder.path("folder") + ": a folder, not a regular file" },
		{ "empty.tst", false, "Skipped " + folder.path("empty.tst") + ": an empty file" },
		{ "missing.tst", false, "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Stored);
		log.Lines.clear();
		const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) { w.writeString(c.Stored.c_str()); });
		io::IReadFile* file = test::createReadFile(Device, bytes, folder.path("doc.vxl").c_str());
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		// The reader keeps its own reference to the file, so this one can go before anything is
		// read.
		file->drop();
		EXPECT_EQ(reader->readTextureReference() != 0, c.Loaded);
		reader->drop();
		// The short word catches any skip line, so a wrong or repeated message fails even if the
		// expected one is present.
		EXPECT_EQ(log.count("Skipped"), c.Skipped.empty() ? 0u : 1u);
		if (!c.Skipped.empty())
			EXPECT_EQ(log.count(c.Skipped), 1u);
	}
	// Only the regular file reached a loader, once: the other two names found it loaded.
	EXPECT_EQ(Loader->Seen, (std::vector<u8>{ 9 }));

	// An embedded texture whose name is a FIFO on disk is read from the document, after the line.
	log.Lines.clear();
	ASSERT_EQ(load(documentBytes({ 0 }, 0, { { VEXEL_EMBEDDED_TEXTURE, folder.path("fifo.tst").c_str(), test::bmpBytes(1, 1, 7) } })),
		VEXEL_LOAD_OK);
	// The loader still holds the 9 from the cases above; only the 7 is new, and it comes from the
	// embedded bytes.
	EXPECT_EQ(Loader->Seen, (std::vector<u8>{ 9, 7 }));
	EXPECT_EQ(log.count("Skipped " + folder.path("fifo.tst") + ": a FIFO"), 1u);
	Device->setEventReceiver(0);
}

TEST_F(DocumentTest, EmbeddedFileWithLyingSizeIsSkipped)
{
	std::vector<u8> bytes = documentBytes({ 0 }, 0, { { VEXEL_EMBEDDED_SOUND, "a.wav", { 1, 2, 3, 4 } } });
	// The size field sits right before the four bytes at the end.
	test::patchU32(bytes, bytes.size() - 8, 0x7fffffff);
	ASSERT_EQ(load(bytes), VEXEL_LOAD_OK);
	EXPECT_TRUE(Sound->Names.empty());
	// The scene is read before the embedded files, so the bad entry costs only the sound.
	EXPECT_EQ(Document->getSceneCount(), 1u);
}

TEST_F(DocumentTest, ReloadResults)
{
	const std::vector<u8> bytes = documentBytes({ 1, 0, 0 }, 0);
	ASSERT_EQ(load(bytes), VEXEL_LOAD_OK);
	CVexelScene* panorama = Document->getScene(0);
	CVexel3DScene* second = static_cast<CVexel3DScene*>(Document->getScene(1));
	second->DefaultCameraPosition = core::vector3df(9, 9, 9);
	second->setName("renamed");
	scene::ISceneManager* before = second->getSceneManager();
	// The extra reference keeps the old manager alive through the reload. Otherwise a new one
	// could be given the same address, and the comparison below would mean nothing.
	before->grab();

	io::IReadFile* file = test::createReadFile(Device, bytes);
	EXPECT_EQ(Document->reloadSceneFromFile(0, second), VEXEL_LOAD_NO_FILE);
	EXPECT_EQ(Document->reloadSceneFromFile(file, 0), VEXEL_LOAD_NOT_RELOADABLE);
	// Only 3D scenes that belong to the document can be reloaded, so a panorama is refused even
	// with a good file.
	EXPECT_EQ(Document->reloadSceneFromFile(file, panorama), VEXEL_LOAD_NOT_RELOADABLE);
	EXPECT_EQ(panorama->getSceneManager(), Document->getScene(0)->getSceneManager());
	EXPECT_EQ(Document->reloadSceneFromFile(file, second), VEXEL_LOAD_OK);
	file->drop();
	// A fresh scene manager; name, background, settings and camera are kept.
	EXPECT_NE(second->getSceneManager(), before);
	// The file still says "scene1"; keeping "renamed" shows that changes made since loading win
	// over the stored values.
	EXPECT_STREQ(second->getName().c_str(), "renamed");
	EXPECT_EQ(second->DefaultCameraPosition, core::vector3df(9, 9, 9));
	EXPECT_EQ(getBackgroundColor(second->getSceneManager()).color, 0xFF000001u);
	before->drop();

	// A scene of the right type that was never added to the document has no place in the file to
	// reload from.
	CVexel3DScene* stranger = new CVexel3DScene(0);
	io::IReadFile* again = test::createReadFile(Device, bytes);
	EXPECT_EQ(Document->reloadSceneFromFile(again, stranger), VEXEL_LOAD_NOT_RELOADABLE);
	stranger->drop();
	again->drop();
}

TEST_F(DocumentTest, FailedReloadKeepsTheScene)
{
	ASSERT_EQ(load(documentBytes({ 0, 0 }, 0)), VEXEL_LOAD_OK);
	CVexelScene* scene = Document->getScene(1);
	scene::ISceneManager* before = scene->getSceneManager();
	struct Case
	{
		const char* What;
		std::vector<u8> Bytes;
		E_VEXEL_LOAD_RESULT Expected;
	};
	const std::vector<u8> oneScene = documentBytes({ 0 }, 0);
	// The scene under test has index 1 and is 3D. The second file stops after index 0, and the
	// third holds a panorama at index 1.
	const Case cases[] = {
		{ "not a document", { 'x', 'x', 'x', 'x' }, VEXEL_LOAD_NOT_A_DOCUMENT },
		{ "scene missing from the file", oneScene, VEXEL_LOAD_NOT_RELOADABLE },
		{ "the scene's kind changed", documentBytes({ 0, 1 }, 0), VEXEL_LOAD_NOT_RELOADABLE },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		io::IReadFile* file = test::createReadFile(Device, c.Bytes);
		EXPECT_EQ(Document->reloadSceneFromFile(file, scene), c.Expected);
		file->drop();
		// The same manager is still in place, so a refused reload has not swapped the scene's
		// contents.
		EXPECT_EQ(scene->getSceneManager(), before);
	}
}

TEST_F(DocumentTest, ReloadCountsOnlyKnownSceneKinds)
{
	// An unknown kind between the scenes must not shift which chunk is the second scene.
	const std::vector<u8> bytes = test::writeBytes([](CVexelSerializer& w) {
		w.writeHeader();
		w.beginChunk(VEXEL_TAG_DOCUMENT);
		// The document numbers its scenes 0 and 1, but scene 1 is the third chunk. Counting the
		// chunk of kind 9 would make the reload pick that one and fail.
		for (s32 kind : { 0, 9, 0 })
		{
			w.beginChunk(VEXEL_TAG_SCENE);
			w.writeInt(kind);
			w.beginChunk(VEXEL_TAG_SCENE_BASE);
			w.writeString(kind == 9 ? "odd" : "s");
			w.writeColor(video::SColor(0));
			w.endChunk();
			w.beginChunk(VEXEL_TAG_DEFAULT_CAMERA);
			w.writeVector3(core::vector3df(0, 0, 0));
			w.writeVector3(core::vector3df(0, 0, 0));
			w.endChunk();
			w.endChunk();
		}
		w.endChunk();
	});
	ASSERT_EQ(load(bytes), VEXEL_LOAD_OK);
	ASSERT_EQ(Document->getSceneCount(), 2u);
	io::IReadFile* file = test::createReadFile(Device, bytes);
	EXPECT_EQ(Document->reloadSceneFromFile(file, Document->getScene(1)), VEXEL_LOAD_OK);
	file->drop();
}

} // namespace

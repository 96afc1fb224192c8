/*
 * Checks an animator that swaps the textures of a node's materials over time: which frame it
 * picks, which materials it touches, and how its settings survive a payload, attributes and
 * cloning. The fixture supplies three registered textures and a mesh node with two materials, and
 * records a scene start of 400. A test typically builds an animation from a frame list, calls
 * animateNode with a chosen time and reads texture layer 0 of the node back. Times are passed in
 * explicitly, so no test waits for a real clock. Animations come back with one reference that the
 * test has to drop.
 */
#include "behaviors/MovementTestSupport.h"

#include "behaviors/CVexelAnimatorAnimateTextures.h"
#include "behaviors/CVexelBehaviorFactory.h"

#include <gtest/gtest.h>

#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

typedef std::vector<video::ITexture*> Frames;

// Copies the animation's frames into a vector, so that a whole list, empty frames included, can be
// compared with one EXPECT_EQ. The pointers are borrowed and not grabbed.
Frames framesOf(const CVexelAnimatorAnimateTextures& animation)
{
	const core::array<video::ITexture*>& textures = animation.getTextures();
	return Frames(textures.const_pointer(), textures.const_pointer() + textures.size());
}

core::array<video::ITexture*> toArray(const Frames& frames)
{
	core::array<video::ITexture*> array;
	// Null entries are passed on as they are, because an empty frame is a valid part of an
	// animation here.
	for (video::ITexture* frame : frames)
		array.push_back(frame);
	return array;
}

class AnimateTexturesTest : public test::CMovementFixture
{
protected:
	void SetUp() override
	{
		// The base fixture has to go first: Device and Manager are used by the lines that follow.
		CMovementFixture::SetUp();
		// Animations whose start time is 0 count from this moment, so 400 enters the expected
		// frames of several tests.
		recordSceneStart(400);
		video::IVideoDriver* driver = Device->getVideoDriver();
		// The names matter as well as the pointers: payloads refer to textures by name, and the
		// payload tests find these three through the driver. The driver owns them, so they are not
		// dropped here.
		A = driver->addTexture(core::dimension2du(4, 4), "frameA.png");
		B = driver->addTexture(core::dimension2du(4, 4), "frameB.png");
		C = driver->addTexture(core::dimension2du(4, 4), "frameC.png");
		Node = addTwoMaterialNode();
	}

	//! A mesh node with two materials.
	scene::ISceneNode* addTwoMaterialNode()
	{
		scene::SMesh* mesh = new scene::SMesh();
		for (int i = 0; i < 2; ++i)
		{
			scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
			mesh->addMeshBuffer(buffer);
			// The mesh grabbed the buffer when it was added, so only the creating reference is
			// given up.
			buffer->drop();
		}
		scene::ISceneNode* node = Manager->addMeshSceneNode(mesh);
		// The node keeps the mesh alive from here on. The node itself belongs to the root scene
		// node, which is why callers never drop it.
		mesh->drop();
		return node;
	}

	// Returns an animation with default settings apart from its frames: 200 ms per frame, looping,
	// material index 0, start time 0. The caller owns the one reference.
	CVexelAnimatorAnimateTextures* makeAnimation(const Frames& frames)
	{
		CVexelAnimatorAnimateTextures* animation = new CVexelAnimatorAnimateTextures(Manager);
		animation->setTextures(toArray(frames));
		return animation;
	}

	video::ITexture* layer0(u32 material) { return Node->getMaterial(material).getTexture(0); }

	video::ITexture* A;
	video::ITexture* B;
	video::ITexture* C;
	scene::ISceneNode* Node;
};

// Pins the values a behavior has straight from the factory; other tests rely on them without
// setting them, above all the 200 ms per frame.
TEST_F(AnimateTexturesTest, FactoryRowHasTheDefaults)
{
	SVexelCreatedBehavior created = CVexelBehaviorFactory::createBehavior(VEXEL_BEHAVIOR_ANIMATE_TEXTURES, Manager, 0);
	CVexelAnimatorAnimateTextures* animation = dynamic_cast<CVexelAnimatorAnimateTextures*>(created.Behavior);
	ASSERT_NE(animation, nullptr);
	// Behavior and Payload must be two views of one object, otherwise data would be read into
	// something other than the animator on the node.
	EXPECT_EQ(created.Payload, static_cast<IVexelSerializationSupport*>(animation));
	EXPECT_EQ(static_cast<s32>(animation->getType()), VEXEL_BEHAVIOR_ANIMATE_TEXTURES);
	EXPECT_EQ(animation->getSceneManager(), Manager);
	EXPECT_TRUE(animation->getTextures().empty());
	EXPECT_EQ(animation->getTimePerFrame(), 200);
	EXPECT_EQ(animation->getChangeMode(), CVexelAnimatorAnimateTextures::ECM_MATERIAL_WITH_INDEX);
	EXPECT_EQ(animation->getMaterialIndex(), 0);
	EXPECT_TRUE(animation->getLoop());
	EXPECT_EQ(animation->getStartTime(), 0u);
	animation->animateNode(Node, 1000); // no frames: the node keeps its texture
	EXPECT_EQ(layer0(0), nullptr);
	// The factory hands over a reference, and Payload needs no drop of its own because it is the
	// same object.
	created.Behavior->drop();
}

// The frame is the elapsed time divided by the time per frame, rounded down. Looping takes that
// modulo the frame count: at 1950 from 1000 it is 950 / 100 = 9, and 9 % 3 = 0. Without looping it
// stops at the last frame, so 1300 and 90000 both give 2. With start time 0 the scene start is
// subtracted instead: 550 - 400 = 150 gives frame 1.
TEST_F(AnimateTexturesTest, FrameShownAtATime)
{
	const struct
	{
		bool Loop;
		s32 TimePerFrame;
		u32 Start;
		u32 Time;
		// Index into the three frames, checked both as a number and as the texture that lands on
		// the node.
		s32 Expected;
	} cases[] = {
		{ true, 100, 1000, 1000, 0 },
		{ true, 100, 1000, 1099, 0 },
		{ true, 100, 1000, 1100, 1 },
		{ true, 100, 1000, 1250, 2 },
		{ true, 100, 1000, 1300, 0 },
		{ true, 100, 1000, 1950, 0 },
		{ false, 100, 1000, 1150, 1 },
		{ false, 100, 1000, 1299, 2 },
		{ false, 100, 1000, 1300, 2 },
		{ false, 100, 1000, 90000, 2 },
		// Start time 0: counted from the scene's start (400).
		{ true, 100, 0, 550, 1 },
		{ false, 100, 0, 650, 2 },
		// No time per frame: the first frame while looping, else the last.
		{ true, 0, 1000, 5000, 0 },
		{ false, 0, 1000, 5000, 2 },
		{ true, -50, 1000, 5000, 0 },
		{ true, 1, 1000, 1004, 1 },
		{ false, 1, 1000, 1002, 2 },
		// A huge frame time: count × time does not overflow.
		{ false, 0x7FFFFFFF, 1000, 0xFFFFFF00u, 1 },
	};
	// With three frames and 0x7FFFFFFF ms each, the full run is 6442450941 ms, which does not fit
	// 32 bits. Wrapped, it would be 2147483645, less than the 4294966040 ms elapsed in the last
	// case, and the animation would seem to have ended on frame 2 instead of showing frame 1.
	const Frames frames = { A, B, C };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << (c.Loop ? "loop" : "once") << ", " << c.TimePerFrame << " ms/frame from "
										<< c.Start << ", at " << c.Time);
		CVexelAnimatorAnimateTextures* animation = makeAnimation(frames);
		animation->setLoop(c.Loop);
		animation->setTimePerFrame(c.TimePerFrame);
		animation->setStartTime(c.Start);
		// Asking for the index and animating the node must agree, so each case checks both.
		EXPECT_EQ(animation->getFrameIndex(c.Time), c.Expected);
		animation->animateNode(Node, c.Time);
		EXPECT_EQ(layer0(0), frames[c.Expected]);
		animation->drop();
	}
}

// The index counts only in the indexed mode: with all materials selected, index 7 is ignored
// although the node has two. An index outside the node's materials, or a mode that is not known,
// leaves every material alone.
TEST_F(AnimateTexturesTest, WhichMaterialsChange)
{
	const struct
	{
		const char* Name;
		s32 Mode;
		s32 Index;
		bool First;
		bool Second;
	} cases[] = {
		{ "index 1", CVexelAnimatorAnimateTextures::ECM_MATERIAL_WITH_INDEX, 1, false, true },
		{ "index 0", CVexelAnimatorAnimateTextures::ECM_MATERIAL_WITH_INDEX, 0, true, false },
		{ "index past the materials", CVexelAnimatorAnimateTextures::ECM_MATERIAL_WITH_INDEX, 2, false, false },
		{ "negative index", CVexelAnimatorAnimateTextures::ECM_MATERIAL_WITH_INDEX, -1, false, false },
		{ "all materials", CVexelAnimatorAnimateTextures::ECM_ALL_MATERIALS, 7, true, true },
		{ "unknown mode", 5, 0, false, false },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// Sets layer 0 of both materials to C, which is not among the animation's frames. A
		// material that still shows C afterwards was not touched, and nothing is carried over from
		// the case before.
		Node->setMaterialTexture(0, C);
		CVexelAnimatorAnimateTextures* animation = makeAnimation({ A, B });
		animation->setChangeMode(c.Mode);
		animation->setMaterialIndex(c.Index);
		animation->setStartTime(1000);
		// 250 ms after the start at the default 200 ms per frame is frame 1, so a changed material
		// shows B.
		animation->animateNode(Node, 1250);
		EXPECT_EQ(layer0(0), c.First ? B : C);
		EXPECT_EQ(layer0(1), c.Second ? B : C);
		animation->drop();
	}
}

// A null frame is shown as no texture; it is not skipped, and the previous frame does not stay. At
// 1000 frame 0 puts A on the node, and at 1200 frame 1 removes it.
TEST_F(AnimateTexturesTest, EmptyFramesClearTheTexture)
{
	CVexelAnimatorAnimateTextures* animation = makeAnimation({ A, 0 });
	animation->setStartTime(1000);
	animation->animateNode(Node, 1000);
	EXPECT_EQ(layer0(0), A);
	animation->animateNode(Node, 1200);
	EXPECT_EQ(layer0(0), nullptr);
	animation->drop();
}

TEST_F(AnimateTexturesTest, RestartCountsFromNow)
{
	CVexelAnimatorAnimateTextures* animation = makeAnimation({ A, B, C });
	animation->setLoop(false);
	// The start time is still 0, so 3000 - 400 = 2600 ms have passed. At 200 ms a frame that is
	// far beyond the third frame, and without looping C stays.
	animation->animateNode(Node, 3000);
	EXPECT_EQ(layer0(0), C) << "played out since the scene started";
	Extension->animateNode(Manager->getRootSceneNode(), 3000); // the scene's clock now reads 3000
	// Takes the scene's clock as the new start time, hence the extension's animateNode call before
	// it. At 3210 only 210 ms have passed, which is frame 1.
	animation->restart();
	EXPECT_EQ(animation->getStartTime(), 3000u);
	animation->animateNode(Node, 3210);
	EXPECT_EQ(layer0(0), B);
	animation->drop();
}

// Every setting differs from its default, so a field that is not written or read back shows up.
TEST_F(AnimateTexturesTest, PayloadRoundTrip)
{
	CVexelAnimatorAnimateTextures* written = makeAnimation({ A, 0, B });
	written->setChangeMode(CVexelAnimatorAnimateTextures::ECM_ALL_MATERIALS);
	written->setTimePerFrame(75);
	written->setMaterialIndex(3);
	written->setLoop(false);
	// Starts with a frame of its own to prove that reading replaces the list instead of appending
	// to it.
	CVexelAnimatorAnimateTextures* read = makeAnimation({ C });
	EXPECT_TRUE(readPayload(test::payloadOf(*written), *read));
	EXPECT_EQ(read->getChangeMode(), CVexelAnimatorAnimateTextures::ECM_ALL_MATERIALS);
	EXPECT_EQ(read->getTimePerFrame(), 75);
	EXPECT_EQ(read->getMaterialIndex(), 3);
	EXPECT_FALSE(read->getLoop());
	EXPECT_EQ(framesOf(*read), Frames({ A, 0, B })) << "the frames are replaced, the empty one kept";
	read->drop();
	written->drop();
}

// The count in a payload is only an upper limit on the names read. Reading ends with the bytes, so
// a huge count still yields two frames, and a negative count yields none even though a name
// follows.
TEST_F(AnimateTexturesTest, FrameCountsAreCheckedAgainstThePayload)
{
	// Builds a payload by hand so that the count can disagree with the names. Three integers and a
	// bool come before the count, then the names follow one by one.
	auto payload = [](s32 count, const std::vector<const c8*>& names) {
		return test::writeBytes([&](CVexelSerializer& w) {
			w.writeInt(1);
			w.writeInt(100);
			w.writeInt(0);
			w.writeBool(true);
			w.writeInt(count);
			for (const c8* name : names)
				w.writeString(name);
		});
	};
	const struct
	{
		const char* Name;
		s32 Count;
		std::vector<const c8*> Names;
		// A name without a texture keeps its place as a null frame, so the frames after it do not
		// move up.
		Frames Expected;
	} cases[] = {
		{ "a count far beyond the bytes", 0x7FFFFFFF, { "frameA.png", "frameB.png" }, { A, B } },
		{ "a negative count", -5, { "frameA.png" }, {} },
		{ "fewer than present", 1, { "frameB.png", "frameA.png" }, { B } },
		{ "a name that finds no texture", 2, { "missing.png", "frameC.png" }, { 0, C } },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// Both old frames are C, so the negative count shows that the old list is emptied and not
		// kept.
		CVexelAnimatorAnimateTextures* read = makeAnimation({ C, C });
		readPayload(payload(c.Count, c.Names), *read);
		EXPECT_EQ(framesOf(*read), c.Expected);
		read->drop();
	}
}

// Frames are listed under one repeated name, followed by an empty slot where an editor can put
// another. That slot must not turn into a frame when the attributes are read back, while an empty
// frame between two textures must stay.
TEST_F(AnimateTexturesTest, AttributesListEveryFrameAndASlotForANewOne)
{
	CVexelAnimatorAnimateTextures* written = makeAnimation({ A, 0, B });
	written->setTimePerFrame(120);
	written->setMaterialIndex(1);
	io::IAttributes* attributes = createAttributes();
	written->serializeAttributes(attributes);
	// Three parameters plus four texture slots: the frames A, empty and B, and the extra one.
	ASSERT_EQ(attributes->getAttributeCount(), 7u);
	EXPECT_EQ(attributes->getAttributeAsInt("TimePerFrame"), 120);
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("Change which material"), "Change material with index");
	EXPECT_EQ(attributes->getAttributeAsInt("Material Index to change"), 1);
	const Frames listed = { A, 0, B, 0 };
	for (u32 i = 0; i < listed.size(); ++i)
	{
		EXPECT_STREQ(attributes->getAttributeName(static_cast<s32>(3 + i)), "Texture");
		// Looked up by index, since the slots share the name "Texture". They start at 3, behind
		// the parameters.
		EXPECT_EQ(attributes->getAttributeAsTexture(static_cast<s32>(3 + i)), listed[i]);
	}
	EXPECT_FALSE(attributes->existsAttribute("Loop"));

	CVexelAnimatorAnimateTextures* read = new CVexelAnimatorAnimateTextures(Manager);
	read->deserializeAttributes(attributes);
	EXPECT_EQ(read->getTimePerFrame(), 120);
	EXPECT_EQ(read->getMaterialIndex(), 1);
	EXPECT_EQ(framesOf(*read), Frames({ A, 0, B }));
	attributes->drop();

	written->setChangeMode(CVexelAnimatorAnimateTextures::ECM_ALL_MATERIALS);
	io::IAttributes* allMode = createAttributes();
	written->serializeAttributes(allMode);
	// The index is listed only in the mode that uses it.
	EXPECT_FALSE(allMode->existsAttribute("Material Index to change"));
	read->deserializeAttributes(allMode);
	EXPECT_EQ(read->getChangeMode(), CVexelAnimatorAnimateTextures::ECM_ALL_MATERIALS);
	allMode->drop();
	read->drop();
	written->drop();
}

// Empty slots at either end are dropped: { 0, 0, B, C, 0 } becomes { B, C }. A payload differs
// here, as it keeps an empty first frame. One empty slot is enough to clear the old frames, but a
// set without any texture attribute leaves them in place.
TEST_F(AnimateTexturesTest, ReadingTextureAttributes)
{
	const struct
	{
		const char* Name;
		Frames Attributes;
		bool AnyTextureAttribute;
		Frames Expected;
	} cases[] = {
		{ "empty ones before the first texture are skipped", { 0, 0, B, C, 0 }, true, { B, C } },
		{ "only empty ones: no frames", { 0 }, true, {} },
		{ "no texture attributes: frames kept", {}, false, { A } },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		io::IAttributes* attributes = createAttributes();
		attributes->addInt("TimePerFrame", 50);
		for (video::ITexture* texture : c.Attributes)
			attributes->addTexture("Texture", texture);
		CVexelAnimatorAnimateTextures* read = makeAnimation({ A });
		read->deserializeAttributes(attributes);
		EXPECT_EQ(framesOf(*read), c.Expected);
		EXPECT_EQ(read->getTimePerFrame(), 50);
		read->drop();
		attributes->drop();
	}
}

TEST_F(AnimateTexturesTest, CloneCopiesFramesAndParametersAndStartsFromTheScene)
{
	CVexelAnimatorAnimateTextures* animation = makeAnimation({ A, B });
	animation->setTimePerFrame(30);
	animation->setChangeMode(CVexelAnimatorAnimateTextures::ECM_ALL_MATERIALS);
	animation->setMaterialIndex(4);
	animation->setLoop(false);
	animation->setStartTime(777);
	// Already includes the reference held by the original animation, so the clone must add exactly
	// one, and dropping the original must bring the count back to this value.
	const s32 referencesBefore = A->getReferenceCount();

	scene::ISceneManager* other = Manager->createNewSceneManager(false);
	CVexelAnimatorAnimateTextures* clone =
		dynamic_cast<CVexelAnimatorAnimateTextures*>(animation->createClone(Node, other));
	ASSERT_NE(clone, nullptr);
	EXPECT_EQ(framesOf(*clone), Frames({ A, B }));
	EXPECT_EQ(A->getReferenceCount(), referencesBefore + 1) << "the clone holds its frames";
	EXPECT_EQ(clone->getTimePerFrame(), 30);
	EXPECT_EQ(clone->getChangeMode(), CVexelAnimatorAnimateTextures::ECM_ALL_MATERIALS);
	EXPECT_EQ(clone->getMaterialIndex(), 4);
	EXPECT_FALSE(clone->getLoop());
	// The start time of 777 is not copied; 0 makes the clone count from the scene's start.
	EXPECT_EQ(clone->getStartTime(), 0u);
	// The clone reports Manager, the scene manager of the original and of the node, and not the
	// one passed as the second argument.
	EXPECT_EQ(clone->getSceneManager(), Manager);
	animation->drop();
	EXPECT_EQ(A->getReferenceCount(), referencesBefore);
	clone->drop();
	other->drop();
}

} // namespace

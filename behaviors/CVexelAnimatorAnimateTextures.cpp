/*
 * Plays a list of textures as a flipbook on a scene node by putting the frame due at the current
 * time into texture layer 0 of one material or of the whole node. The frame is worked out afresh
 * from the clock on each call, so no frame counter is kept and skipped calls do no harm. The
 * editor attributes and the binary payload both fill the same settings and hand their textures to
 * setTextures, which keeps the reference counts right.
 */
#include "behaviors/CVexelAnimatorAnimateTextures.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelNodeAttributes.h"

using namespace irr;

namespace prismora
{

namespace
{
// The order matters: the reader uses an entry's index directly as the change mode.
const c8* const CHANGE_MODE_NAMES[] = { "Change all materials of node", "Change material with index", 0 };
//! Smallest texture reference in a payload: its length field.
const s64 MIN_REFERENCE_SIZE = 4;
const c8* const TEXTURE_ATTRIBUTE = "Texture";
} // namespace

// The scene manager is kept without being grabbed. A StartTime of 0 stands for "not restarted".
CVexelAnimatorAnimateTextures::CVexelAnimatorAnimateTextures(scene::ISceneManager* manager)
	: SceneManager(manager), TimePerFrame(200), ChangeMode(ECM_MATERIAL_WITH_INDEX), MaterialIndex(0), Loop(true),
	  StartTime(0), LastTime(0)
{
}

CVexelAnimatorAnimateTextures::~CVexelAnimatorAnimateTextures()
{
	clearTextures();
}

SVexelCreatedBehavior CVexelAnimatorAnimateTextures::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	CVexelAnimatorAnimateTextures* behavior = new CVexelAnimatorAnimateTextures(manager);
	// Both fields refer to the one new object, so there is a single reference to drop, not two.
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

void CVexelAnimatorAnimateTextures::clearTextures()
{
	for (u32 i = 0; i < Textures.size(); ++i)
		if (Textures[i])
			Textures[i]->drop();
	Textures.clear();
}

// Null entries are allowed: they hold no reference but still take up a frame's time.
void CVexelAnimatorAnimateTextures::setTextures(const core::array<video::ITexture*>& textures)
{
	// Grabbed before the old ones are dropped: the new list may share textures with the old.
	for (u32 i = 0; i < textures.size(); ++i)
		if (textures[i])
			textures[i]->grab();
	clearTextures();
	Textures = textures;
}

// Returns -1 for an empty list, so callers must rule that out before indexing with it.
s32 CVexelAnimatorAnimateTextures::getFrameIndex(u32 timeMs) const
{
	const u32 count = Textures.size();
	if (count == 0)
		return -1;
	u32 start = StartTime;
	if (start == 0)
		if (const CSceneManagerExtension* extension = CSceneManagerExtension::find(SceneManager))
			start = extension->getSceneStartTime();
	// Unsigned difference: the virtual clock may wrap. 64 bits: count × TimePerFrame may not fit in 32.
	const u64 elapsed = static_cast<u32>(timeMs - start);
	const s64 playTime = static_cast<s64>(count) * TimePerFrame;
	// Without looping, the last frame stays once the play time is over. Three textures at 200 ms
	// play for 600 ms: at 650 ms this gives index 2, while a looping animation goes on below and
	// gives index 0.
	if (!Loop && (playTime <= 0 || elapsed >= static_cast<u64>(playTime)))
		return static_cast<s32>(count - 1);
	// No frame time (zero or negative) cannot be divided by: the first frame stays.
	if (TimePerFrame <= 0)
		return 0;
	// For example, 450 ms at 200 ms per frame is step 2; with three textures that is index 2, with
	// two it wraps to index 0.
	return static_cast<s32>((elapsed / static_cast<u64>(TimePerFrame)) % count);
}

void CVexelAnimatorAnimateTextures::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	// Noted before the early return, so restart has a recent time to fall back on even while there
	// are no textures.
	LastTime = timeMs;
	if (!node || Textures.empty())
		return;
	video::ITexture* frame = Textures[getFrameIndex(timeMs)];
	if (ChangeMode == ECM_MATERIAL_WITH_INDEX)
	{
		// The sign is tested before the cast, as -1 would turn into a huge unsigned index. An
		// index the node has no material for changes nothing.
		if (MaterialIndex >= 0 && static_cast<u32>(MaterialIndex) < node->getMaterialCount())
			node->getMaterial(static_cast<u32>(MaterialIndex)).setTexture(0, frame);
	}
	else if (ChangeMode == ECM_ALL_MATERIALS)
		node->setMaterialTexture(0, frame);
}

scene::ISceneNodeAnimator* CVexelAnimatorAnimateTextures::createClone(scene::ISceneNode* node,
	scene::ISceneManager* newManager)
{
	CVexelAnimatorAnimateTextures* clone = new CVexelAnimatorAnimateTextures(SceneManager);
	// Grabs each texture again, so the clone and this animator can be destroyed in either order.
	// StartTime is not copied: the clone counts as not restarted.
	clone->setTextures(Textures);
	clone->TimePerFrame = TimePerFrame;
	clone->ChangeMode = ChangeMode;
	clone->MaterialIndex = MaterialIndex;
	clone->Loop = Loop;
	return clone;
}

void CVexelAnimatorAnimateTextures::restart()
{
	const CSceneManagerExtension* extension = CSceneManagerExtension::find(SceneManager);
	StartTime = extension ? extension->getTime() : LastTime;
}

void CVexelAnimatorAnimateTextures::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addInt("TimePerFrame", TimePerFrame);
	// A mode other than the two known ones is shown as the index mode; its real value survives in
	// "Stored ChangeMode".
	out->addEnum("Change which material", ChangeMode == ECM_ALL_MATERIALS ? CHANGE_MODE_NAMES[0] : CHANGE_MODE_NAMES[1],
		CHANGE_MODE_NAMES);
	if (ChangeMode == ECM_MATERIAL_WITH_INDEX || CVexelNodeAttributes::showsEveryField(options))
		out->addInt("Material Index to change", MaterialIndex);
	for (u32 i = 0; i < Textures.size(); ++i)
		out->addTexture(TEXTURE_ATTRIBUTE, Textures[i]);
	// One empty slot follows the frames for the editor to fill; reading trims it off again.
	out->addTexture(TEXTURE_ATTRIBUTE, 0);
	// The payload fields the set above does not carry as stored.
	if (CVexelNodeAttributes::wantsDocumentFields(options))
	{
		out->addInt("Stored ChangeMode", ChangeMode);
		out->addInt("Stored MaterialIndex", MaterialIndex);
		out->addBool("Loop", Loop);
	}
}

void CVexelAnimatorAnimateTextures::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CVexelAnimatorAnimateTextures::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			// Read after the usual set so that the raw values win, including modes the usual set
			// would reject.
			if (in->existsAttribute("Stored ChangeMode"))
				ChangeMode = in->getAttributeAsInt("Stored ChangeMode");
			if (in->existsAttribute("Stored MaterialIndex"))
				MaterialIndex = in->getAttributeAsInt("Stored MaterialIndex");
			if (in->existsAttribute("Loop"))
				Loop = in->getAttributeAsBool("Loop");
		}
		return;
	}
	if (!in)
		return;
	if (in->existsAttribute("TimePerFrame"))
		TimePerFrame = in->getAttributeAsInt("TimePerFrame");
	if (in->existsAttribute("Change which material"))
	{
		// Stays or becomes -1 when no name matches, which leaves the current mode untouched.
		s32 mode = -1;
		if (in->getAttributeType("Change which material") == io::EAT_ENUM)
			mode = in->getAttributeAsEnumeration("Change which material", CHANGE_MODE_NAMES);
		else
			mode = in->getAttributeAsInt("Change which material");
		if (mode == ECM_ALL_MATERIALS || mode == ECM_MATERIAL_WITH_INDEX)
			ChangeMode = mode;
	}
	if (in->existsAttribute("Material Index to change"))
		MaterialIndex = in->getAttributeAsInt("Material Index to change");

	bool hasTextureAttributes = false;
	bool started = false;
	core::array<video::ITexture*> frames;
	// Walked by index because all frames share one attribute name, and a lookup by name would not
	// tell them apart.
	for (u32 i = 0; i < in->getAttributeCount(); ++i)
	{
		if (core::stringc(in->getAttributeName(static_cast<s32>(i))) != TEXTURE_ATTRIBUTE)
			continue;
		hasTextureAttributes = true;
		video::ITexture* texture = in->getAttributeType(static_cast<s32>(i)) == io::EAT_TEXTURE
			? in->getAttributeAsTexture(static_cast<s32>(i))
			: 0;
		// Empty slots before the first texture are skipped, later gaps are kept as null frames:
		// empty, A, empty, B, empty becomes A, empty, B.
		started = started || texture;
		if (started)
			frames.push_back(texture);
	}
	// No texture attributes at all keeps the current list, whereas slots that are all empty clear
	// it.
	if (!hasTextureAttributes)
		return;
	// The empty slots after the last texture are where the editor offers a new frame, not frames.
	while (!frames.empty() && !frames.getLast())
		frames.erase(frames.size() - 1);
	setTextures(frames);
}

// The field order must match readData. A null texture still writes a string, so the count holds
// and later frames keep their places.
void CVexelAnimatorAnimateTextures::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(ChangeMode);
	writer->writeInt(TimePerFrame);
	writer->writeInt(MaterialIndex);
	writer->writeBool(Loop);
	writer->writeInt(static_cast<s32>(Textures.size()));
	for (u32 i = 0; i < Textures.size(); ++i)
		writer->writeString(Textures[i] ? core::stringc(Textures[i]->getName().getPath()) : core::stringc());
}

// A payload that ends early keeps the fields read so far and leaves the rest, including the
// textures, as they were.
void CVexelAnimatorAnimateTextures::readData(CVexelDeserializer* reader)
{
	if (reader->getBytesLeft() < 4)
		return;
	ChangeMode = reader->readInt();
	if (reader->getBytesLeft() < 4)
		return;
	TimePerFrame = reader->readInt();
	if (reader->getBytesLeft() < 4)
		return;
	MaterialIndex = reader->readInt();
	if (reader->getBytesLeft() < 1)
		return;
	Loop = reader->readBool();
	if (reader->getBytesLeft() < 4)
		return;
	s64 count = reader->readInt();
	// The count never sizes anything before the bytes that could hold so many references are known.
	const s64 fits = reader->getBytesLeft() / MIN_REFERENCE_SIZE;
	// With 40 bytes left, a count of 1000 is cut to 10. A negative count reads nothing and leaves
	// an empty list.
	if (count > fits)
		count = fits;
	core::array<video::ITexture*> frames;
	for (s64 i = 0; i < count; ++i)
	{
		// Checked for each reference, since one with text takes more than the minimum and the
		// bytes may run out before the count does.
		if (reader->getBytesLeft() < MIN_REFERENCE_SIZE)
			break;
		frames.push_back(reader->readTextureReference());
	}
	setTextures(frames);
}

} // namespace prismora

/*
 * Plays a sound file from a place in the scene graph, or flat as 2D, and keeps at most one playing
 * handle in Sound. OnAnimate drives it: depending on PlayMode it starts a sound through
 * startSound, waits, or leaves things alone, and releaseSound ends playback. Editing attributes
 * does not start anything itself; a changed file, mode or 2D flag stops the sound and the next
 * animation step begins again. The same fields travel as named attributes and as a binary payload,
 * whose reader and writer must keep one order. Rendering only shows debug help.
 */
#include "nodes/CVexel3DSoundSceneNode.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CParkMillerRandom.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"
#include "sound/ISoundEngine.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
// The index of a name is the PlayMode value it stands for, so the order must not change. The
// closing null ends the list for addEnum and is not counted in PLAY_MODE_COUNT.
const c8* const PLAY_MODE_NAMES[] = { "nothing", "random", "looping", "play_once", 0 };
const s32 PLAY_MODE_COUNT = 4;
//! Maximum distance that "3DRadius" implies: far enough to mean "no further attenuation".
const f32 RADIUS_MAX_DISTANCE = 10000000.0f;
const f32 ICON_SIZE = 10.0f;
} // namespace

// The negative MaxDistance means "not set": only distances above zero are handed to a sound.
CVexel3DSoundSceneNode::CVexel3DSoundSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	ISoundEngine* soundEngine)
	: scene::ISceneNode(parent, manager, id), SoundEngine(soundEngine), Sound(0), MinDistance(100.0f),
	  MaxDistance(-1.0f), PlayMode(EVSPM_LOOPING), NextPlayTime(0), ReservedFlag(false), MaxTimeMsInterval(5000),
	  MinTimeMsInterval(1000), PlayCount(0), Volume(1.0f), PlayAs2D(false), Box(-2.5f, -2.5f, -2.5f, 2.5f, 2.5f, 2.5f),
	  Icon("~default_sound.png")
{
	if (SoundEngine)
		SoundEngine->grab();
	// The debug box reaches MinDistance from the node, 100 units by default, while Box reaches
	// 2.5; culling by Box would hide lines still in view.
	setAutomaticCulling(scene::EAC_OFF);
}

// The sound is stopped and released while this node still holds its reference to the engine.
CVexel3DSoundSceneNode::~CVexel3DSoundSceneNode()
{
	releaseSound();
	if (SoundEngine)
		SoundEngine->drop();
}

SVexelCreatedNode CVexel3DSoundSceneNode::createFromRecord(scene::ISceneNode* parent, scene::ISceneManager* manager,
	const SVexelNodeHeader& header, CVexelDeserializer* reader)
{
	SVexelCreatedNode created = { 0, 0 };
	if (!manager)
		return created;
	// Node and Payload are the same object, so the payload is read into the node just made.
	// Without a reader there is no sound engine, and the node stays silent.
	CVexel3DSoundSceneNode* node =
		new CVexel3DSoundSceneNode(parent, manager, header.Id, reader ? reader->getSoundEngine() : 0);
	created.Node = node;
	created.Payload = node;
	return created;
}

// Clearing the handle makes a second call harmless and tells OnAnimate that nothing is playing.
void CVexel3DSoundSceneNode::releaseSound()
{
	if (!Sound)
		return;
	Sound->stop();
	Sound->drop();
	Sound = 0;
}

// Also resets the mode, so a caller that wants playback to go on must set PlayMode afterwards. The
// zeroed PlayCount lets a play-once sound start again.
void CVexel3DSoundSceneNode::stop()
{
	PlayMode = EVSPM_NOTHING;
	PlayCount = 0;
	releaseSound();
}

// Stores both values as given and passes those above zero on to a sound already playing.
void CVexel3DSoundSceneNode::setRadius(f32 minDistance, f32 maxDistance)
{
	MinDistance = minDistance;
	MaxDistance = maxDistance;
	if (!Sound)
		return;
	if (MinDistance > 0.0f)
		Sound->setMinDistance(MinDistance);
	if (MaxDistance > 0.0f)
		Sound->setMaxDistance(MaxDistance);
}

void CVexel3DSoundSceneNode::remove()
{
	// Comes first because the base call may drop the last reference and destroy this node. If
	// others still hold the node, the sound stops now and not at destruction.
	releaseSound();
	ISceneNode::remove();
}

// Returns a handle the caller must stop and drop, or null without an engine or when the engine
// gives no sound. Distances are set for 3D sounds only.
ISound* CVexel3DSoundSceneNode::startSound(bool looped)
{
	if (!SoundEngine)
		return 0;
	// Started paused so that volume and distances are in place before the first sample is heard.
	ISound* sound = PlayAs2D ? SoundEngine->play2D(SoundFileName.c_str(), looped, true, true)
							 : SoundEngine->play3D(SoundFileName.c_str(), getAbsolutePosition(), looped, true, true);
	if (!sound)
		return 0;
	sound->setVolume(Volume);
	if (!PlayAs2D)
	{
		if (MinDistance > 0.0f)
			sound->setMinDistance(MinDistance);
		if (MaxDistance > 0.0f)
			sound->setMaxDistance(MaxDistance);
	}
	sound->unpause();
	return sound;
}

void CVexel3DSoundSceneNode::OnAnimate(u32 timeMs)
{
	// The base call updates the absolute position, so the sound below gets this step's place and
	// not the last one's.
	ISceneNode::OnAnimate(timeMs);
	if (Sound && !PlayAs2D)
		Sound->setPosition(getAbsolutePosition());

	switch (PlayMode)
	{
	case EVSPM_LOOPING:
		if (!Sound && SoundFileName.size() > 0)
		{
			Sound = startSound(true);
			if (!Sound)
				stop(); // an unplayable file is not retried every frame
		}
		break;
	case EVSPM_PLAY_ONCE:
		// PlayCount, not the handle, prevents a restart: the finished sound's handle stays in
		// Sound until it is released.
		if (PlayCount == 0 && SoundFileName.size() > 0)
		{
			Sound = startSound(false);
			++PlayCount;
			if (!Sound)
				stop();
		}
		break;
	case EVSPM_RANDOM:
	{
		// A finished sound is released and the next start is scheduled; the new sound starts in a
		// later step at the earliest.
		if (Sound && Sound->isFinished())
		{
			releaseSound();
			// Wide arithmetic: document intervals may be anything, even reversed or negative.
			s64 range = static_cast<s64>(MaxTimeMsInterval) - MinTimeMsInterval;
			if (range < 2)
				range = 2;
			if (range > 0xFFFFFFFFLL)
				range = 0xFFFFFFFFLL;
			CParkMillerRandom* random = CParkMillerRandom::getSceneRandom(SceneManager);
			const s64 pause = random ? random->nextBelow(static_cast<u32>(range)) : 0;
			// With the default intervals the range is 5000 - 1000 = 4000; a pause of 1500 drawn at
			// time 20000 gives 1500 + 1000 + 20000 = 22500.
			const s64 next = pause + MinTimeMsInterval + timeMs;
			// Clamped to what NextPlayTime can hold, since a negative minimum or a late clock
			// could leave the unsigned 32-bit range.
			NextPlayTime = next < 0 ? 0 : (next > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<u32>(next));
			break;
		}
		if (Sound)
			break;
		// Zero means no wait, as for a node that has not played yet. Otherwise the time must be
		// passed, not just reached: 22500 starts at 22501 or later.
		if (NextPlayTime != 0 && NextPlayTime >= timeMs)
			break;
		if (SoundFileName.size() > 0)
			Sound = startSound(false); // no handle: tried again next frame
		break;
	}
	// The mode "nothing" ends here, and so does an unknown number read from a document.
	default:
		break;
	}
}

void CVexel3DSoundSceneNode::OnRegisterSceneNode()
{
	// Playback does not depend on rendering, so the node registers itself only to draw debug data.
	// The base call below still registers the children.
	if (IsVisible && DebugDataVisible != 0 && SceneManager)
		SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT);
	if (CVexelNodeAttributes::isEditorMode(SceneManager))
		Icon.load(SceneManager);
	ISceneNode::OnRegisterSceneNode();
}

void CVexel3DSoundSceneNode::render()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	if (!driver || DebugDataVisible == 0)
		return;
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	video::SMaterial lineMaterial;
	lineMaterial.Lighting = false;
	driver->setMaterial(lineMaterial);
	// Shows the minimum distance as a cube with sides of twice MinDistance; a 2D sound has no such
	// range.
	if (!PlayAs2D && MinDistance > 0.0f)
	{
		const core::aabbox3df radius(-MinDistance, -MinDistance, -MinDistance, MinDistance, MinDistance, MinDistance);
		driver->draw3DBox(radius, video::SColor(255, 80, 160, 255));
	}
	if (CVexelNodeAttributes::isEditorMode(SceneManager))
		Icon.draw(SceneManager, getAbsolutePosition(), core::dimension2df(ICON_SIZE, ICON_SIZE));
}

scene::ESCENE_NODE_TYPE CVexel3DSoundSceneNode::getType() const
{
	return static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_3D_SOUND);
}

scene::ISceneNode* CVexel3DSoundSceneNode::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;
	// The copy shares the sound engine but not the playing handle or PlayCount, so it starts its
	// own sound, and a copied play-once node plays again.
	CVexel3DSoundSceneNode* node = new CVexel3DSoundSceneNode(newParent, newManager, ID, SoundEngine);
	node->cloneMembers(this, newManager);
	node->SoundFileName = SoundFileName;
	node->MinDistance = MinDistance;
	node->Box = Box;
	node->PlayMode = PlayMode;
	node->NextPlayTime = NextPlayTime;
	node->ReservedFlag = ReservedFlag;
	node->MaxTimeMsInterval = MaxTimeMsInterval;
	node->MinTimeMsInterval = MinTimeMsInterval;
	node->PlayAs2D = PlayAs2D;
	node->Volume = Volume;
	node->drop();
	return node;
}

void CVexel3DSoundSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// The qualified name keeps this call in this class; a virtual call could enter a derived
		// override a second time. The plain options lead it past this branch.
		CVexel3DSoundSceneNode::serializeAttributes(out, &plain);
		if (out && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			CVexelNodeAttributes::writeBox(out, Box);
			// The "Stored" prefix keeps these names apart from the usual set, which holds the same
			// fields in a form for editing. The raw values survive here, such as a mode number
			// outside the name table.
			out->addString("Stored SoundFileName", SoundFileName.c_str());
			out->addFloat("MinDistance", MinDistance);
			out->addFloat("MaxDistance", MaxDistance);
			out->addInt("Stored PlayMode", PlayMode);
			out->addBool("ReservedFlag", ReservedFlag);
			out->addInt("Stored MaxTimeMsInterval", MaxTimeMsInterval);
			out->addInt("Stored MinTimeMsInterval", MinTimeMsInterval);
			out->addFloat("Stored Volume", Volume);
		}
		return;
	}
	if (!out || CVexelNodeAttributes::isFullMode(options))
		return;
	CVexelNodeAttributes::writeCommon(this, out);
	if (SoundEngine)
	{
		// The engine's sources, an empty choice, the current name when the engine lacks it, "<select>".
		core::array<core::stringc> names;
		for (u32 i = 0; i < SoundEngine->getSoundSourceCount(); ++i)
		{
			const c8* name = SoundEngine->getSoundSourceName(i);
			names.push_back(name ? name : "");
		}
		names.push_back("");
		if (SoundFileName.size() > 0 && !SoundEngine->hasSoundSource(SoundFileName.c_str()))
			names.push_back(SoundFileName);
		names.push_back("<select>");
		// These pointers refer to strings inside names, so names must be complete before they are
		// taken and must outlive the addEnum call.
		core::array<const c8*> literals;
		for (u32 i = 0; i < names.size(); ++i)
			literals.push_back(names[i].c_str());
		literals.push_back(0);
		out->addEnum("SoundFileName", SoundFileName.c_str(), literals.pointer());
	}
	else
		out->addString("SoundFileName", SoundFileName.c_str());
	// Whole percent, cut off: 0.255 is written as 25. The exact value is kept in "Stored Volume"
	// in document mode.
	out->addInt("Volume", static_cast<s32>(Volume * 100.0f));
	// PlayMode may hold any number from a document; one outside the table is written as "nothing"
	// so the index stays valid.
	const s32 mode = PlayMode >= 0 && PlayMode < PLAY_MODE_COUNT ? PlayMode : EVSPM_NOTHING;
	out->addEnum("PlayMode", PLAY_MODE_NAMES[mode], PLAY_MODE_NAMES);
	out->addBool("PlayAs2D", PlayAs2D);
	const bool every = CVexelNodeAttributes::showsEveryField(options);
	if (!PlayAs2D || every)
		out->addFloat("3DRadius", MinDistance);
	if (PlayMode == EVSPM_RANDOM || every)
	{
		out->addInt("MinTimeMsInterval", MinTimeMsInterval);
		out->addInt("MaxTimeMsInterval", MaxTimeMsInterval);
	}
}

void CVexel3DSoundSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// Runs first so that the stored values win: a volume of 0.255 comes back as 0.25 from the
		// percentage, then as 0.255 from its stored field.
		CVexel3DSoundSceneNode::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			CVexelNodeAttributes::readBox(in, Box);
			if (in->existsAttribute("Stored SoundFileName"))
				SoundFileName = in->getAttributeAsString("Stored SoundFileName");
			if (in->existsAttribute("MinDistance"))
				MinDistance = in->getAttributeAsFloat("MinDistance");
			if (in->existsAttribute("MaxDistance"))
				MaxDistance = in->getAttributeAsFloat("MaxDistance");
			if (in->existsAttribute("Stored PlayMode"))
				PlayMode = in->getAttributeAsInt("Stored PlayMode");
			if (in->existsAttribute("ReservedFlag"))
				ReservedFlag = in->getAttributeAsBool("ReservedFlag");
			if (in->existsAttribute("Stored MaxTimeMsInterval"))
				MaxTimeMsInterval = in->getAttributeAsInt("Stored MaxTimeMsInterval");
			if (in->existsAttribute("Stored MinTimeMsInterval"))
				MinTimeMsInterval = in->getAttributeAsInt("Stored MinTimeMsInterval");
			if (in->existsAttribute("Stored Volume"))
				Volume = in->getAttributeAsFloat("Stored Volume");
		}
		return;
	}
	if (!in || CVexelNodeAttributes::isFullMode(options))
		return;
	CVexelNodeAttributes::readCommon(this, in);

	// New file, mode and 2D flag are collected in locals, so the members still hold the old state
	// for the comparison that decides on a restart.
	core::stringc newFileName = SoundFileName;
	if (in->existsAttribute("SoundFileName"))
	{
		const core::stringc read = in->getAttributeAsString("SoundFileName");
		// "<select>" is the authoring tool's "choose a file" entry, not a file.
		if (read != "<select>")
			newFileName = read;
	}

	const f32 oldVolume = Volume;
	// Percent to a factor limited to 0 to 1: 40 gives 0.4, 150 gives 1.
	if (in->existsAttribute("Volume"))
		Volume = core::clamp(static_cast<f32>(in->getAttributeAsInt("Volume")) / 100.0f, 0.0f, 1.0f);

	s32 newPlayMode = PlayMode;
	if (in->existsAttribute("PlayMode"))
	{
		const core::stringc literal = in->getAttributeAsString("PlayMode");
		// A name not in the table leaves the mode as it is.
		for (s32 i = 0; i < PLAY_MODE_COUNT; ++i)
			if (literal == PLAY_MODE_NAMES[i])
				newPlayMode = i;
	}
	const bool newPlayAs2D = in->existsAttribute("PlayAs2D") ? in->getAttributeAsBool("PlayAs2D") : PlayAs2D;

	// Tests the incoming 2D flag, so switching to 3D and setting the radius works in one call.
	if (!newPlayAs2D && in->existsAttribute("3DRadius"))
		setRadius(in->getAttributeAsFloat("3DRadius"), RADIUS_MAX_DISTANCE);
	if (in->existsAttribute("MinTimeMsInterval"))
		MinTimeMsInterval = in->getAttributeAsInt("MinTimeMsInterval");
	if (in->existsAttribute("MaxTimeMsInterval"))
		MaxTimeMsInterval = in->getAttributeAsInt("MaxTimeMsInterval");

	// A volume change reaches the playing sound directly and needs no restart.
	if (Sound && fabsf(Volume - oldVolume) > 0.000001f)
		Sound->setVolume(Volume);
	if (newPlayMode != PlayMode || newFileName != SoundFileName || newPlayAs2D != PlayAs2D)
	{
		// Starts afresh on the next animation step.
		stop();
		// Must follow stop, which sets the mode to "nothing". The zero lets random mode play at
		// once and not wait out the old schedule.
		NextPlayTime = 0;
		PlayMode = newPlayMode;
		PlayAs2D = newPlayAs2D;
	}
	SoundFileName = newFileName;
}

// Order and types are the format: each field must be read back by readData in the same position,
// including the closing zero.
void CVexel3DSoundSceneNode::writeData(CVexelSerializer* writer) const
{
	writer->writeBox(Box);
	writer->writeString(SoundFileName);
	writer->writeFloat(MinDistance);
	writer->writeFloat(MaxDistance);
	writer->writeInt(PlayMode);
	writer->writeBool(ReservedFlag);
	writer->writeInt(MaxTimeMsInterval);
	writer->writeInt(MinTimeMsInterval);
	writer->writeFloat(Volume);
	writer->writeBool(PlayAs2D);
	writer->writeInt(0);
}

void CVexel3DSoundSceneNode::readData(CVexelDeserializer* reader)
{
	Box = reader->readBox();
	SoundFileName = reader->readFileName();
	MinDistance = reader->readFloat();
	MaxDistance = reader->readFloat();
	// Taken unchecked; code that uses the mode as an index has to test its range first.
	PlayMode = reader->readInt();
	ReservedFlag = reader->readBool();
	MaxTimeMsInterval = reader->readInt();
	MinTimeMsInterval = reader->readInt();
	Volume = reader->readFloat();
	PlayAs2D = reader->readBool();
	reader->readInt(); // reserved
}

video::SMaterial& CVexel3DSoundSceneNode::getMaterial(u32)
{
	// Reset on each call, so changes made through an earlier reference do not carry over. All
	// indices share this one object.
	ScratchMaterial = video::SMaterial();
	return ScratchMaterial;
}

} // namespace prismora

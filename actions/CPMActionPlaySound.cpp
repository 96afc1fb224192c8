/*
 * Starts a sound through the sound engine, flat or at a point in the scene, and converts the
 * settings between the action's fields, named attributes and the payload. The constructors and the
 * destructor keep one engine reference per action, and without an engine execute does nothing.
 * Attributes exist in two forms: the usual set, where volume is a whole percentage and some fields
 * depend on the mode, and the extra document fields, which hold the raw values. Reading applies
 * the usual set first and the document fields after it, so the raw values win.
 */
#include "actions/CPMActionPlaySound.h"

#include "actions/CVexelVariable.h"
#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "nodes/CVexelNodeAttributes.h"
#include "sound/ISoundEngine.h"

using namespace irr;

namespace prismora
{

CPMActionPlaySound::CPMActionPlaySound(ISoundEngine* soundEngine)
	: Radius(100.f), MaxDistance(-1.f), Volume(1.f), PlayAs2D(true), Looped(false), SoundEngine(soundEngine)
{
	if (SoundEngine)
		SoundEngine->grab();
}

// clone() comes through here. The copy needs a reference of its own, because each destructor drops
// one; a plain member-wise copy would release the engine once too often.
CPMActionPlaySound::CPMActionPlaySound(const CPMActionPlaySound& other)
	: IPMAction(other), FileName(other.FileName), Radius(other.Radius), MaxDistance(other.MaxDistance),
	  Volume(other.Volume), PlayAs2D(other.PlayAs2D), RelativeTo(other.RelativeTo), Position(other.Position),
	  Looped(other.Looped), SoundEngine(other.SoundEngine)
{
	if (SoundEngine)
		SoundEngine->grab();
}

CPMActionPlaySound::~CPMActionPlaySound()
{
	if (SoundEngine)
		SoundEngine->drop();
}

IPMAction* CPMActionPlaySound::create(ISoundEngine* soundEngine, IrrlichtDevice*)
{
	return new CPMActionPlaySound(soundEngine);
}

s32 CPMActionPlaySound::getType() const
{
	return PM_ACTION_PLAY_SOUND;
}

core::stringc CPMActionPlaySound::describeTarget(scene::ISceneManager* sceneManager) const
{
	return describeNamed("sound", FileName);
}

void CPMActionPlaySound::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	// The current node is required even for a 2D sound, which does not use it otherwise.
	if (!currentNode || !sceneManager || !SoundEngine || FileName.size() == 0)
		return;
	ISound* sound = 0;
	if (PlayAs2D)
		sound = SoundEngine->play2D(FileName.c_str(), Looped, true, true);
	else
	{
		core::vector3df p = Position;
		// The current-node flag takes precedence over a stored id. If neither yields a node,
		// Position is used unchanged as a scene position; a node at (10,0,0) with Position (0,2,0)
		// plays at (10,2,0).
		if (RelativeTo.UseCurrentNode)
			p += currentNode->getAbsolutePosition();
		else if (scene::ISceneNode* node = RelativeTo.getReferencedNode(sceneManager))
			p += node->getAbsolutePosition();
		sound = SoundEngine->play3D(FileName.c_str(), p, Looped, true, true);
	}
	if (!sound)
		return;
	// A document may hold any float; the engine takes 0 to 1.
	sound->setVolume(core::clamp(Volume, 0.f, 1.f));
	if (!PlayAs2D)
	{
		if (Radius > 0.f)
			sound->setMinDistance(Radius);
		// The default of -1, like 0, leaves the maximum distance as the engine set it.
		if (MaxDistance > 0.f)
			sound->setMaxDistance(MaxDistance);
	}
	// Playback is released only after volume and distances are in place, so the sound is not heard
	// with other settings first. The drop then gives up this action's handle.
	sound->unpause();
	sound->drop();
}

void CPMActionPlaySound::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	if (SoundEngine)
	{
		core::array<const c8*> names;
		for (u32 i = 0; i < SoundEngine->getSoundSourceCount(); ++i)
			if (const c8* name = SoundEngine->getSoundSourceName(i))
				names.push_back(name);
		// addEnum takes no count and finds the end of the list by this null, which also makes the
		// list valid when the engine has no sources.
		names.push_back(0);
		out->addEnum("SoundFileName", FileName.c_str(), names.pointer());
	}
	else
		out->addString("SoundFileName", FileName.c_str());
	out->addBool("PlayAs2D", PlayAs2D);
	const bool every = CVexelNodeAttributes::showsEveryField(options);
	if (!PlayAs2D || every)
	{
		out->addFloat("3DRadius", Radius);
		out->addVector3d("3DPosition", Position);
	}
	// The percentage goes through a clamped conversion: a huge volume from a file must not overflow.
	out->addInt("Volume", CVexelVariable::floatToInt(Volume * 100.f));
	out->addBool("Looped", Looped);
	// The flag is not stored but derived: an id of -1 without the current-node flag means not
	// relative.
	const bool relative = RelativeTo.NodeId != -1 || RelativeTo.UseCurrentNode;
	out->addBool("Relative to Scene Node", relative);
	if (relative || every)
		RelativeTo.serializeAttribute(out, "Relative to which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	// The payload fields the set above does not carry as stored.
	if (CVexelNodeAttributes::wantsDocumentFields(options))
	{
		// These keep what the usual set alters or omits. A Volume of 1.5 is written above as 150
		// and would read back clamped to 1; the stored float brings back 1.5.
		out->addFloat("Stored 3DRadius", Radius);
		out->addFloat("MaxDistance", MaxDistance);
		out->addFloat("Stored Volume", Volume);
		out->addVector3d("Stored 3DPosition", Position);
		out->addInt("Stored RelativeToId", RelativeTo.NodeId);
		out->addBool("Stored RelativeToCurrent", RelativeTo.UseCurrentNode);
	}
}

void CPMActionPlaySound::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// The qualified name keeps the call in this class even if a derived one overrides the
		// method. The options passed must no longer count as document mode, or this would recurse
		// without end.
		CPMActionPlaySound::deserializeAttributes(in, sceneManager, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			if (in->existsAttribute("Stored 3DRadius"))
				Radius = in->getAttributeAsFloat("Stored 3DRadius");
			if (in->existsAttribute("MaxDistance"))
				MaxDistance = in->getAttributeAsFloat("MaxDistance");
			if (in->existsAttribute("Stored Volume"))
				Volume = in->getAttributeAsFloat("Stored Volume");
			if (in->existsAttribute("Stored 3DPosition"))
				Position = in->getAttributeAsVector3d("Stored 3DPosition");
			if (in->existsAttribute("Stored RelativeToId"))
				RelativeTo.NodeId = in->getAttributeAsInt("Stored RelativeToId");
			if (in->existsAttribute("Stored RelativeToCurrent"))
				RelativeTo.UseCurrentNode = in->getAttributeAsBool("Stored RelativeToCurrent");
		}
		return;
	}
	if (!in)
		return;
	if (in->existsAttribute("SoundFileName"))
		FileName = in->getAttributeAsString("SoundFileName");
	if (in->existsAttribute("PlayAs2D"))
		PlayAs2D = in->getAttributeAsBool("PlayAs2D");
	if (in->existsAttribute("3DRadius"))
		Radius = in->getAttributeAsFloat("3DRadius");
	if (in->existsAttribute("3DPosition"))
		Position = in->getAttributeAsVector3d("3DPosition");
	// Converts the percentage back and limits it: 75 gives 0.75, 150 gives 1 and -20 gives 0.
	if (in->existsAttribute("Volume"))
		Volume = core::clamp(static_cast<f32>(in->getAttributeAsInt("Volume")) / 100.f, 0.f, 1.f);
	if (in->existsAttribute("Looped"))
		Looped = in->getAttributeAsBool("Looped");
	if (in->existsAttribute("Relative to Scene Node"))
	{
		// The flag is handled before the node name: false clears the reference even if a name is
		// present, and true without a name selects the current node, so that the flag is true
		// again on the next write.
		if (!in->getAttributeAsBool("Relative to Scene Node"))
			RelativeTo = SPMTargetNodeReference();
		else if (!in->existsAttribute("Relative to which SceneNode"))
			RelativeTo = SPMTargetNodeReference(-1, true);
		else
			RelativeTo.deserializeAttribute(in, "Relative to which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	}
}

void CPMActionPlaySound::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(0);
	writer->writeString(FileName);
	writer->writeFloat(Radius);
	writer->writeFloat(MaxDistance);
	writer->writeFloat(Volume);
	writer->writeBool(PlayAs2D);
	writer->writeInt(RelativeTo.NodeId);
	writer->writeBool(RelativeTo.UseCurrentNode);
	writer->writeVector3(Position);
}

void CPMActionPlaySound::readData(CVexelDeserializer* reader)
{
	// The leading int is read and discarded to keep the reads in step with writeData, which puts a
	// 0 there. The fields carry no names here, so both methods must keep the same order.
	reader->readInt();
	FileName = reader->readFileName();
	Radius = reader->readFloat();
	MaxDistance = reader->readFloat();
	Volume = reader->readFloat();
	PlayAs2D = reader->readBool();
	RelativeTo.NodeId = reader->readInt();
	RelativeTo.UseCurrentNode = reader->readBool();
	Position = reader->readVector3();
	Looped = false;
}

} // namespace prismora

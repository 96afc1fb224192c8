#ifndef PRISMORA_C_VEXEL_3D_SOUND_SCENE_NODE_H
#define PRISMORA_C_VEXEL_3D_SOUND_SCENE_NODE_H

#include "nodes/CVexelEditorIcon.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/IVexelSerializationSupport.h"

#include <irrlicht.h>

namespace prismora
{

class ISound;
class ISoundEngine;

//! Play modes of the sound node, as stored.
enum E_VEXEL_SOUND_PLAY_MODE
{
	EVSPM_NOTHING = 0,
	EVSPM_RANDOM = 1,
	EVSPM_LOOPING = 2,
	EVSPM_PLAY_ONCE = 3
};

//! Plays a sound file at its position or in 2D ("f3ds"): looped, once, or again after random pauses.
/** Keeps at most one sound; it is driven from OnAnimate, so it follows the scene's virtual time. */
class CVexel3DSoundSceneNode : public irr::scene::ISceneNode, public IVexelSerializationSupport
{
public:
	//! This node has no materials: every index gives a scratch material of its own, reset on each call,
	//! so a writer never changes the engine's shared default material.
	irr::video::SMaterial& getMaterial(irr::u32 i) override;
	//! Grabs the sound engine, which may be 0 (the node is then silent).
	CVexel3DSoundSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id,
		ISoundEngine* soundEngine);
	//! Stops and releases the sound; releases the engine and the icon.
	~CVexel3DSoundSceneNode() override;

	//! Creation row of the node factory: the engine is the reader's, the position is set afterwards.
	static SVexelCreatedNode createFromRecord(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		const SVexelNodeHeader& header, CVexelDeserializer* reader);

	// ISceneNode
	void OnAnimate(irr::u32 timeMs) override;
	void OnRegisterSceneNode() override;
	//! Draws the editor icon and the radius only.
	void render() override;
	const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return Box; }
	irr::scene::ESCENE_NODE_TYPE getType() const override;
	//! Stops the sound (keeping the play mode), then leaves the parent.
	void remove() override;
	irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0, irr::scene::ISceneManager* newManager = 0) override;
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	//! Play mode 0, play count 0, and the sound ended and released.
	void stop();
	//! Stores both distances and applies each one that is > 0 to a current sound.
	void setRadius(irr::f32 minDistance, irr::f32 maxDistance);

	void setSoundFileName(const irr::core::stringc& name) { SoundFileName = name; }
	const irr::core::stringc& getSoundFileName() const { return SoundFileName; }
	void setPlayMode(irr::s32 mode) { PlayMode = mode; }
	irr::s32 getPlayMode() const { return PlayMode; }
	void setPlayAs2D(bool as2D) { PlayAs2D = as2D; }
	bool getPlayAs2D() const { return PlayAs2D; }
	void setVolume(irr::f32 volume) { Volume = volume; }
	irr::f32 getVolume() const { return Volume; }
	void setIntervals(irr::s32 minMs, irr::s32 maxMs)
	{
		MinTimeMsInterval = minMs;
		MaxTimeMsInterval = maxMs;
	}
	irr::s32 getMinTimeMsInterval() const { return MinTimeMsInterval; }
	irr::s32 getMaxTimeMsInterval() const { return MaxTimeMsInterval; }
	irr::f32 getMinDistance() const { return MinDistance; }
	irr::f32 getMaxDistance() const { return MaxDistance; }
	irr::u32 getNextPlayTime() const { return NextPlayTime; }
	irr::s32 getPlayCount() const { return PlayCount; }
	void setReservedFlag(bool flag) { ReservedFlag = flag; }
	bool getReservedFlag() const { return ReservedFlag; }
	void setBoundingBox(const irr::core::aabbox3df& box) { Box = box; }
	//! The sound now playing or paused, 0 if none. Not grabbed.
	ISound* getSound() const { return Sound; }
	ISoundEngine* getSoundEngine() const { return SoundEngine; }

private:
	//! Plays SoundFileName paused, sets volume and distances, then unpauses. The handle or 0.
	ISound* startSound(bool looped);
	void releaseSound();

	ISoundEngine* SoundEngine;
	ISound* Sound;
	irr::core::stringc SoundFileName;
	irr::f32 MinDistance;
	irr::f32 MaxDistance;
	irr::s32 PlayMode;
	irr::u32 NextPlayTime;
	bool ReservedFlag;
	irr::s32 MaxTimeMsInterval;
	irr::s32 MinTimeMsInterval;
	irr::s32 PlayCount;
	irr::f32 Volume;
	bool PlayAs2D;
	irr::core::aabbox3df Box;
	CVexelEditorIcon Icon;
	irr::video::SMaterial ScratchMaterial;
};

} // namespace prismora

#endif

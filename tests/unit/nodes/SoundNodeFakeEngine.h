#ifndef PRISMORA_SOUND_NODE_FAKE_ENGINE_H
#define PRISMORA_SOUND_NODE_FAKE_ENGINE_H

#include "sound/ISoundEngine.h"

#include <string>
#include <vector>

namespace prismora
{
namespace test
{

//! Every call on the fake engine and its sounds, in order, as text.
typedef std::vector<std::string> SoundCallLog;

//! A sound handle that records calls; its end is set by the test.
class CSoundNodeFakeSound : public ISound
{
public:
	explicit CSoundNodeFakeSound(SoundCallLog& log) : Log(log), Finished(false) {}
	~CSoundNodeFakeSound() override { Log.push_back("release"); }

	void setPosition(const irr::core::vector3df& p) override
	{
		Log.push_back("setPosition " + std::to_string(int(p.X)) + " " + std::to_string(int(p.Y)) + " " +
			std::to_string(int(p.Z)));
	}
	void setVolume(irr::f32 v) override { Log.push_back("setVolume " + std::to_string(int(v * 100.0f + 0.5f))); }
	void setMinDistance(irr::f32 d) override { Log.push_back("setMinDistance " + std::to_string(int(d))); }
	void setMaxDistance(irr::f32 d) override { Log.push_back("setMaxDistance " + std::to_string(int(d))); }
	void unpause() override { Log.push_back("unpause"); }
	bool isFinished() const override { return Finished; }
	void stop() override
	{
		Log.push_back("stop");
		Finished = true;
	}

	SoundCallLog& Log;
	bool Finished;
};

//! An engine with a fixed list of sources; plays fail for names in Unplayable.
class CSoundNodeFakeEngine : public ISoundEngine
{
public:
	CSoundNodeFakeEngine() : LastSound(0) {}

	bool addSoundSourceFromMemory(const irr::c8* name, const void*, irr::u32) override
	{
		Sources.push_back(name);
		return true;
	}
	bool hasSoundSource(const irr::c8* name) const override
	{
		for (const std::string& s : Sources)
			if (s == name)
				return true;
		return false;
	}
	irr::u32 getSoundSourceCount() const override { return static_cast<irr::u32>(Sources.size()); }
	const irr::c8* getSoundSourceName(irr::u32 index) const override
	{
		return index < Sources.size() ? Sources[index].c_str() : 0;
	}
	ISound* play2D(const irr::c8* name, bool looped, bool startPaused, bool keepHandle) override
	{
		Log.push_back(std::string("play2D ") + name + flags(looped, startPaused, keepHandle));
		return make(name);
	}
	ISound* play3D(const irr::c8* name, const irr::core::vector3df& p, bool looped, bool startPaused,
		bool keepHandle) override
	{
		Log.push_back(std::string("play3D ") + name + " " + std::to_string(int(p.X)) + " " + std::to_string(int(p.Y)) +
			" " + std::to_string(int(p.Z)) + flags(looped, startPaused, keepHandle));
		return make(name);
	}
	void stopAllSounds() override {}
	void setListenerPosition(const irr::core::vector3df&, const irr::core::vector3df&, const irr::core::vector3df&,
		const irr::core::vector3df&) override
	{
	}

	//! Number of log entries starting with prefix.
	int count(const std::string& prefix) const
	{
		int n = 0;
		for (const std::string& s : Log)
			if (s.compare(0, prefix.size(), prefix) == 0)
				++n;
		return n;
	}

	SoundCallLog Log;
	std::vector<std::string> Sources;
	std::vector<std::string> Unplayable;
	//! The last handle given out (not grabbed); valid while the node holds it.
	CSoundNodeFakeSound* LastSound;

private:
	static std::string flags(bool looped, bool paused, bool keep)
	{
		return std::string(looped ? " looped" : " once") + (paused ? " paused" : " playing") + (keep ? " kept" : "");
	}
	ISound* make(const irr::c8* name)
	{
		for (const std::string& s : Unplayable)
			if (s == name)
				return 0;
		LastSound = new CSoundNodeFakeSound(Log);
		return LastSound;
	}
};

} // namespace test
} // namespace prismora

#endif

#ifndef PRISMORA_TEST_C_RECORDING_ANIMATOR_H
#define PRISMORA_TEST_C_RECORDING_ANIMATOR_H

#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

namespace prismora
{
namespace test
{

//! An animator that writes its name to a log for every event offered and every frame animated.
class CRecordingAnimator : public irr::scene::ISceneNodeAnimator
{
public:
	CRecordingAnimator(const std::string& name, std::vector<std::string>* log, bool receiverEnabled = false,
		bool consumes = false)
		: Name(name), Log(log), ReceiverEnabled(receiverEnabled), Consumes(consumes), Destroyed(0)
	{
	}
	~CRecordingAnimator() override
	{
		if (Destroyed)
			*Destroyed = true;
	}

	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override
	{
		if (OnAnimate)
			OnAnimate(node, timeMs);
	}
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override
	{
		return new CRecordingAnimator(Name, Log, ReceiverEnabled, Consumes);
	}
	bool isEventReceiverEnabled() const override { return ReceiverEnabled; }
	bool OnEvent(const irr::SEvent& event) override
	{
		if (Log)
			Log->push_back(Name);
		if (OnEventHook)
			OnEventHook();
		return Consumes;
	}

	std::string Name;
	std::vector<std::string>* Log;
	bool ReceiverEnabled;
	bool Consumes;
	//! Set to true when the animator is destroyed.
	bool* Destroyed;
	std::function<void()> OnEventHook;
	std::function<void(irr::scene::ISceneNode*, irr::u32)> OnAnimate;
};

//! The names in a log joined with commas.
inline std::string joined(const std::vector<std::string>& log)
{
	std::string text;
	for (size_t i = 0; i < log.size(); ++i)
		text += (i ? "," : "") + log[i];
	return text;
}

} // namespace test
} // namespace prismora

#endif

#include "engine/CPlayerClock.h"

using namespace irr;

namespace prismora
{

CPlayerClock::CPlayerClock(ITimer* timer, u32 fixedStepMs)
	: Timer(timer), FixedStep(fixedStepMs), VirtualTime(0), RealTime(0), Started(false)
{
	if (Timer && FixedStep)
	{
		// The device timer stands still; the clock moves it frame by frame.
		VirtualTime = Timer->getTime();
		RealTime = Timer->getRealTime();
		Timer->stop();
	}
}

u32 CPlayerClock::getTime() const
{
	if (FixedStep || !Timer)
		return VirtualTime;
	return Timer->getTime();
}

u32 CPlayerClock::getRealTime() const
{
	if (FixedStep || !Timer)
		return RealTime;
	return Timer->getRealTime();
}

void CPlayerClock::beginFrame()
{
	if (!FixedStep)
		return;
	// The first frame happens at the start time; every later one a step further.
	if (Started)
	{
		VirtualTime += FixedStep;
		RealTime += FixedStep;
	}
	Started = true;
	if (Timer)
		Timer->setTime(VirtualTime);
}

} // namespace prismora

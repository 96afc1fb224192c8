#include "engine/CPlayerClock.h"

using namespace irr;

namespace prismora
{

CPlayerClock::CPlayerClock(ITimer* timer, u32 fixedStepMs)
	: Timer(timer), FixedStep(fixedStepMs), VirtualTime(0), RealTime(0), Started(false)
{
	if (Timer)
	{
		Timer->grab();
		// Irrlicht keeps one stopped state for every device of the process; start from a running clock,
		// whatever an earlier device left.
		while (Timer->isStopped())
			Timer->start();
	}
	if (Timer && FixedStep)
	{
		// The device timer stands still; the clock moves it frame by frame.
		VirtualTime = Timer->getTime();
		RealTime = Timer->getRealTime();
		Timer->stop();
	}
}

CPlayerClock::~CPlayerClock()
{
	if (!Timer)
		return;
	if (FixedStep)
		Timer->start();
	Timer->drop();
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

ITimer::RealTimeDate CPlayerClock::getRealTimeAndDate() const
{
	if (Timer)
		return Timer->getRealTimeAndDate();
	return RealTimeDate();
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

void CPlayerClock::setTime(u32 time)
{
	VirtualTime = time;
	if (Timer)
		Timer->setTime(time);
}

void CPlayerClock::stop()
{
	// With a fixed step the device timer is already stopped and stays so.
	if (Timer && !FixedStep)
		Timer->stop();
}

void CPlayerClock::start()
{
	if (Timer && !FixedStep)
		Timer->start();
}

void CPlayerClock::setSpeed(f32 speed)
{
	if (Timer && !FixedStep)
		Timer->setSpeed(speed);
}

f32 CPlayerClock::getSpeed() const
{
	return Timer && !FixedStep ? Timer->getSpeed() : 1.0f;
}

bool CPlayerClock::isStopped() const
{
	return FixedStep ? false : (Timer ? Timer->isStopped() : true);
}

void CPlayerClock::tick()
{
	if (Timer && !FixedStep)
		Timer->tick();
}

} // namespace prismora

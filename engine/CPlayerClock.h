#ifndef PRISMORA_C_PLAYER_CLOCK_H
#define PRISMORA_C_PLAYER_CLOCK_H

#include <irrlicht.h>

namespace prismora
{

//! The one source of time for the whole player: virtual time for animation, real time for input timing.
/** Normally both follow the device timer. With a fixed step every frame advances both by exactly that
many milliseconds, whatever the wall clock does, so runs repeat exactly. It is an ITimer itself, so the
scene extensions (and through them every behavior) read the same clock. */
class CPlayerClock : public irr::ITimer
{
public:
	//! Follows the timer (grabbed), running from the start. fixedStepMs 0 means real time.
	CPlayerClock(irr::ITimer* timer, irr::u32 fixedStepMs);
	//! Starts the device timer again if the fixed step stopped it: Irrlicht keeps a timer's stopped state
	//! for the whole process, so a device made later would start with a stopped clock.
	~CPlayerClock() override;

	//! Called once per drawn frame, before the scene is animated.
	void beginFrame();
	bool isFixedStep() const { return FixedStep != 0; }
	irr::u32 getFixedStep() const { return FixedStep; }

	//! Real time in milliseconds: the wall clock, or a step further per frame with a fixed step.
	irr::u32 getRealTime() const override;
	RealTimeDate getRealTimeAndDate() const override;
	//! Animation time in milliseconds.
	irr::u32 getTime() const override;
	void setTime(irr::u32 time) override;
	void stop() override;
	void start() override;
	void setSpeed(irr::f32 speed = 1.0f) override;
	irr::f32 getSpeed() const override;
	bool isStopped() const override;
	void tick() override;

private:
	irr::ITimer* Timer;
	irr::u32 FixedStep;
	irr::u32 VirtualTime;
	irr::u32 RealTime;
	bool Started;
};

} // namespace prismora

#endif

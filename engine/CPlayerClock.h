#ifndef PRISMORA_C_PLAYER_CLOCK_H
#define PRISMORA_C_PLAYER_CLOCK_H

#include <irrlicht.h>

namespace prismora
{

//! The one source of time for the whole player: virtual time for animation, real time for input timing.
/** Normally both follow the device timer. With a fixed step every frame advances both by exactly that
many milliseconds, whatever the wall clock does, so runs repeat exactly. */
class CPlayerClock : public virtual irr::IReferenceCounted
{
public:
	//! Follows the timer (not grabbed: it belongs to the device, which outlives the clock's users).
	//! fixedStepMs 0 means real time.
	CPlayerClock(irr::ITimer* timer, irr::u32 fixedStepMs);

	//! Animation time in milliseconds.
	irr::u32 getTime() const;
	//! Real time in milliseconds.
	irr::u32 getRealTime() const;
	//! Called once per drawn frame, before the scene is animated.
	void beginFrame();
	bool isFixedStep() const { return FixedStep != 0; }
	irr::u32 getFixedStep() const { return FixedStep; }

private:
	irr::ITimer* Timer;
	irr::u32 FixedStep;
	irr::u32 VirtualTime;
	irr::u32 RealTime;
	bool Started;
};

} // namespace prismora

#endif

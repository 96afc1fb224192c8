#ifndef PRISMORA_VEXEL_FRAME_TIME_H
#define PRISMORA_VEXEL_FRAME_TIME_H

#include <irrlicht.h>

namespace prismora
{

//! Longest frame the walking behaviors (collision response, keyboard control, third-person camera)
//! move for: a frame that took longer (loading, a debugger, a stalled window) moves as this long.
const irr::u32 VEXEL_MAX_FRAME_TIME_MS = 150;

//! Milliseconds from lastMs to nowMs as an unsigned difference (the virtual clock may wrap), at most
//! VEXEL_MAX_FRAME_TIME_MS.
inline irr::u32 getCappedFrameTime(irr::u32 nowMs, irr::u32 lastMs)
{
	const irr::u32 elapsed = nowMs - lastMs;
	return elapsed < VEXEL_MAX_FRAME_TIME_MS ? elapsed : VEXEL_MAX_FRAME_TIME_MS;
}

} // namespace prismora

#endif

/*
 * Supplies the factory function and type id, leaving execution, payload and attribute handling to
 * the inherited CPMActionMakeSceneNodeInvisible code.
 */
#include "actions/CPMActionDoInTheFuture.h"

#include "actions/PMActionTypes.h"

using namespace irr;

namespace prismora
{

IPMAction* CPMActionDoInTheFuture::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionDoInTheFuture();
}

s32 CPMActionDoInTheFuture::getType() const
{
	return PM_ACTION_DO_IN_THE_FUTURE;
}

} // namespace prismora

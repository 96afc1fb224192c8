#ifndef PRISMORA_I_VEXEL_NODE_REFERENCE_HOLDER_H
#define PRISMORA_I_VEXEL_NODE_REFERENCE_HOLDER_H

namespace prismora
{

//! An animator that holds scene nodes by reference. What it holds may be its own node or one above it,
//! which holds the animator in turn: a cycle that outlives the scene unless the scene breaks it.
class IVexelNodeReferenceHolder
{
public:
	virtual ~IVexelNodeReferenceHolder() {}

	//! Lets go of every node held, for good: the animator's node or the whole scene is going away.
	virtual void releaseNodeReferences() = 0;
};

} // namespace prismora

#endif

#ifndef PRISMORA_I_VEXEL_SERIALIZATION_SUPPORT_H
#define PRISMORA_I_VEXEL_SERIALIZATION_SUPPORT_H

namespace prismora
{

class CVexelDeserializer;
class CVexelSerializer;

//! A class that reads and writes its own payload in a scene document: nodes, behaviors, actions, lists.
class IVexelSerializationSupport
{
public:
	virtual ~IVexelSerializationSupport() {}

	//! Appends the payload at the writer's position, inside the payload chunk the caller opened.
	virtual void writeData(CVexelSerializer* writer) const = 0;
	//! Reads the payload; the reader stands at its first byte, inside its chunk.
	virtual void readData(CVexelDeserializer* reader) = 0;
};

} // namespace prismora

#endif

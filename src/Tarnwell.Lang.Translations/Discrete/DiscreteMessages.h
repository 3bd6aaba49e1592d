#pragma once

// The fixed texts of the translation errors of blocks, streams and entities. Three families are
// kept apart: the blocks ask for an "entity", the payload access for a "definition", and the
// conversion of a translation for "the entity" (ModelMessages.h).
namespace Tarnwell::Lang::Translations::Messages {

inline constexpr const char* QueueEntityExpected = "Expected the queue entity.";
inline constexpr const char* FacilityEntityExpected = "Expected the facility entity.";
inline constexpr const char* StorageEntityExpected = "Expected the storage entity.";
inline constexpr const char* MatchChainEntityExpected = "Expected the match chain entity.";

inline constexpr const char* QueueDefinitionExpected = "Expected the queue definition.";
inline constexpr const char* FacilityDefinitionExpected = "Expected the facility definition.";
inline constexpr const char* StorageDefinitionExpected = "Expected the storage definition.";
inline constexpr const char* MatchChainDefinitionExpected = "Expected the match chain definition.";

inline constexpr const char* BlockComputationsExpected = "Expected block computations.";
inline constexpr const char* BlockChainSecondExpected = "Expected the second argument to be a block chain.";
inline constexpr const char* BlockGeneratorFirstExpected = "Expected the first argument to be a block generator.";
inline constexpr const char* GeneratorAndChainExpected = "Expected the block generator and block chain.";
inline constexpr const char* TheStreamExpected = "Expected the stream.";

}  // namespace Tarnwell::Lang::Translations::Messages

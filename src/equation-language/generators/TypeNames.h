/*
 * Supplies the type names that the generators put into generated C# source, as compile-time text.
 * A generator passes one of these constants to the code arena's Type call and uses the result for
 * a field, an array element or a loop, as the do-action and array generators do. The constants are
 * inline, so the header can be included in many source files and they still share one definition,
 * with no set-up at start. The C++ compiler can't check the spelling: a wrong name shows up only
 * when the generated source is compiled or the type is looked up.
 */
#pragma once
#include <string_view>

// Full names of every type that generated source names. Generated text always spells a type in
// full, so the generators take the names from here and nowhere else.
namespace Tarnwell::Lang::Computations::Generators::TypeNames {

// Platform types; the C# writer prints the first seven with their keywords.
inline constexpr std::string_view Boolean = "System.Boolean";
// Besides integer vector elements, the generated start and last fields of a range have this type,
// so range bounds are 32-bit in the generated model.
inline constexpr std::string_view Int32 = "System.Int32";
inline constexpr std::string_view Int64 = "System.Int64";
// This is also the fallback: a vector whose element kind is neither boolean nor integer gets this
// element type.
inline constexpr std::string_view Double = "System.Double";
inline constexpr std::string_view String = "System.String";
inline constexpr std::string_view Object = "System.Object";
// C# source may not spell this type by its full name and accepts only the keyword void. The name
// therefore depends on the writer's keyword printing, and it must stay among the names handled
// that way.
inline constexpr std::string_view Void = "System.Void";
// Convert.ToInt32 on a double rounds to the nearest integer with halves going to the even one, so
// 2.5 gives 2 and 3.5 gives 4. A C# cast would cut them to 2 and 3, so the two are not
// interchangeable in generated text.
inline constexpr std::string_view Convert = "System.Convert";
inline constexpr std::string_view Array = "System.Array";
inline constexpr std::string_view Math = "System.Math";
inline constexpr std::string_view ArgumentException = "System.ArgumentException";
// C# sees the functions of the F# Map module under this compiled name. The map type itself has
// another compiled name, FSharpMap, which is listed further down.
inline constexpr std::string_view MapModule = "Microsoft.FSharp.Collections.MapModule";

// The runtime library of generated models.
inline constexpr std::string_view SimulationObject = "Tarnwell.Lang.Simulations.SimulationObject";
inline constexpr std::string_view SimulationConstant = "Tarnwell.Lang.Simulations.SimulationConstant";
inline constexpr std::string_view SimulationVariable = "Tarnwell.Lang.Simulations.SimulationVariable";
inline constexpr std::string_view SimulationTable = "Tarnwell.Lang.Simulations.SimulationTable";
inline constexpr std::string_view SimulationFunction = "Tarnwell.Lang.Simulations.SimulationFunction";
inline constexpr std::string_view SimulationParameter = "Tarnwell.Lang.Simulations.SimulationParameter";
// These three sit one namespace below SimulationParameter, and they follow the three values of
// ParameterKind in ProcessGenerator.h: boolean, integer and other scalar.
inline constexpr std::string_view BooleanParameter = "Tarnwell.Lang.Simulations.Parameters.BooleanParameter";
inline constexpr std::string_view IntegerParameter = "Tarnwell.Lang.Simulations.Parameters.IntegerParameter";
inline constexpr std::string_view DoubleParameter = "Tarnwell.Lang.Simulations.Parameters.DoubleParameter";
// The six collection names match the six item names above by their stem, from object to parameter.
inline constexpr std::string_view SimulationObjectCollection = "Tarnwell.Lang.Simulations.SimulationObjectCollection";
inline constexpr std::string_view SimulationConstantCollection =
    "Tarnwell.Lang.Simulations.SimulationConstantCollection";
inline constexpr std::string_view SimulationVariableCollection =
    "Tarnwell.Lang.Simulations.SimulationVariableCollection";
inline constexpr std::string_view SimulationTableCollection = "Tarnwell.Lang.Simulations.SimulationTableCollection";
inline constexpr std::string_view SimulationFunctionCollection =
    "Tarnwell.Lang.Simulations.SimulationFunctionCollection";
inline constexpr std::string_view SimulationParameterCollection =
    "Tarnwell.Lang.Simulations.SimulationParameterCollection";
inline constexpr std::string_view SimulationModel = "Tarnwell.Lang.Simulations.SimulationModel";
inline constexpr std::string_view SimulationIterator = "Tarnwell.Lang.Simulations.SimulationIterator";
inline constexpr std::string_view SimulationRun = "Tarnwell.Lang.Simulations.SimulationRun";
inline constexpr std::string_view SimulationPoint = "Tarnwell.Lang.Simulations.SimulationPoint";
inline constexpr std::string_view SimulationContext = "Tarnwell.Lang.Simulations.SimulationContext";
inline constexpr std::string_view SimulationMethod = "Tarnwell.Lang.Simulations.SimulationMethod";
inline constexpr std::string_view SimulationRandomness = "Tarnwell.Lang.Simulations.SimulationRandomness";
inline constexpr std::string_view SimulationResultDoubleRef = "Tarnwell.Lang.Simulations.SimulationResultDoubleRef";
inline constexpr std::string_view SimulationResultQueueRef = "Tarnwell.Lang.Simulations.SimulationResultQueueRef";
inline constexpr std::string_view SimulationResultDictionaryFacilityRef =
    "Tarnwell.Lang.Simulations.SimulationResultDictionaryFacilityRef";
inline constexpr std::string_view SimulationResultStorageRef = "Tarnwell.Lang.Simulations.SimulationResultStorageRef";
inline constexpr std::string_view SimulationResultIntegerSamplingStatsRef =
    "Tarnwell.Lang.Simulations.SimulationResultIntegerSamplingStatsRef";
inline constexpr std::string_view SimulationResultDoubleSamplingStatsRef =
    "Tarnwell.Lang.Simulations.SimulationResultDoubleSamplingStatsRef";
inline constexpr std::string_view SimulationResultIntegerTimingStatsRef =
    "Tarnwell.Lang.Simulations.SimulationResultIntegerTimingStatsRef";
inline constexpr std::string_view SimulationResultDoubleTimingStatsRef =
    "Tarnwell.Lang.Simulations.SimulationResultDoubleTimingStatsRef";
inline constexpr std::string_view BuiltInFunctions = "Tarnwell.Lang.Simulations.Utils.BuiltInFunctions";
// The Generators segment here belongs to the run-time library that the generated model calls. It
// is not the C++ namespace of the same name that encloses these constants.
inline constexpr std::string_view BinomialGenerator = "Tarnwell.Lang.Simulations.Generators.BinomialGenerator";
inline constexpr std::string_view ErlangGenerator = "Tarnwell.Lang.Simulations.Generators.ErlangGenerator";
inline constexpr std::string_view ExponentialGenerator = "Tarnwell.Lang.Simulations.Generators.ExponentialGenerator";
inline constexpr std::string_view NormalGenerator = "Tarnwell.Lang.Simulations.Generators.NormalGenerator";
inline constexpr std::string_view PoissonGenerator = "Tarnwell.Lang.Simulations.Generators.PoissonGenerator";
inline constexpr std::string_view RandomGenerator = "Tarnwell.Lang.Simulations.Generators.RandomGenerator";
inline constexpr std::string_view RandomIntegerGenerator =
    "Tarnwell.Lang.Simulations.Generators.RandomIntegerGenerator";
inline constexpr std::string_view TriangularGenerator = "Tarnwell.Lang.Simulations.Generators.TriangularGenerator";
// The general exception lives directly in the Simulations namespace, while the specific ones below
// it live in the nested Exceptions namespace. A new name has to follow the place of the real type
// and not that of its neighbour.
inline constexpr std::string_view SimulationException = "Tarnwell.Lang.Simulations.SimulationException";
inline constexpr std::string_view InvalidDTimeException = "Tarnwell.Lang.Simulations.Exceptions.InvalidDTimeException";
inline constexpr std::string_view InvalidMethodException =
    "Tarnwell.Lang.Simulations.Exceptions.InvalidMethodException";
inline constexpr std::string_view ModifiedArrayDimensionException =
    "Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException";
inline constexpr std::string_view ModifiedStartTimeException =
    "Tarnwell.Lang.Simulations.Exceptions.ModifiedStartTimeException";
inline constexpr std::string_view NotIteratedException = "Tarnwell.Lang.Simulations.Exceptions.NotIteratedException";

// The simulation library.
inline constexpr std::string_view Point = "Simulation.Quendel.Point";
// This type is already inside the Blocks namespace, unlike the other names of this group; its
// companion module is listed with the block layer.
inline constexpr std::string_view GeneratorBlock = "Simulation.Quendel.Blocks.GeneratorBlock";
inline constexpr std::string_view Stream = "Simulation.Quendel.Stream";
inline constexpr std::string_view Signal = "Simulation.Quendel.Signal";
// The same word is both the root namespace and the type, so only the full spelling shows which of
// the two is meant.
inline constexpr std::string_view Simulation = "Simulation.Quendel.Simulation";

// The simulation library's block layer and the platform types its transacts and chains use.
inline constexpr std::string_view FSharpMap = "Microsoft.FSharp.Collections.FSharpMap";
// The class behind F# ref cells. Like FSharpMap it is generic, and the name is given without type
// arguments or an arity mark, because C# source writes the arguments after the name.
inline constexpr std::string_view FSharpRef = "Microsoft.FSharp.Core.FSharpRef";
// F# represents the single value of this type as null at run time. That is why a do-action field
// declared with this type can be assigned null in the generated code.
inline constexpr std::string_view FSharpUnit = "Microsoft.FSharp.Core.Unit";
// A static class that turns .NET delegates into F# function values, which C# source can't write
// directly as lambdas.
inline constexpr std::string_view FuncConvert = "Microsoft.FSharp.Core.FuncConvert";
inline constexpr std::string_view Arrival = "Simulation.Quendel.Arrival";
// F# adds the suffix Module to a module's compiled name when a type in the same namespace has the
// same name. Where both are listed, as with Proc and ProcModule, the plain name is for declaring
// values and the suffixed one is for calling functions, so swapping them gives source that doesn't
// compile.
inline constexpr std::string_view EventiveModule = "Simulation.Quendel.EventiveModule";
inline constexpr std::string_view Proc = "Simulation.Quendel.Proc";
inline constexpr std::string_view ProcModule = "Simulation.Quendel.ProcModule";
inline constexpr std::string_view ProcWorkflow = "Simulation.Quendel.ProcWorkflow";
inline constexpr std::string_view SimulationModule = "Simulation.Quendel.SimulationModule";
inline constexpr std::string_view StreamModule = "Simulation.Quendel.StreamModule";
inline constexpr std::string_view StreamExtraModule = "Simulation.Quendel.StreamExtraModule";
inline constexpr std::string_view SamplingStats = "Simulation.Quendel.SamplingStats";
inline constexpr std::string_view SamplingStatsModule = "Simulation.Quendel.SamplingStatsModule";
inline constexpr std::string_view TimingStats = "Simulation.Quendel.TimingStats";
inline constexpr std::string_view TimingStatsModule = "Simulation.Quendel.TimingStatsModule";
inline constexpr std::string_view Block = "Simulation.Quendel.Blocks.Block";
inline constexpr std::string_view BlockModule = "Simulation.Quendel.Blocks.BlockModule";
// The type has the same name as the namespace around it, so the repeated segment is intended and
// must not be shortened.
inline constexpr std::string_view Blocks = "Simulation.Quendel.Blocks.Blocks";
inline constexpr std::string_view GeneratorBlockModule = "Simulation.Quendel.Blocks.GeneratorBlockModule";
inline constexpr std::string_view Transact = "Simulation.Quendel.Blocks.Transact";
inline constexpr std::string_view TransactModule = "Simulation.Quendel.Blocks.TransactModule";
inline constexpr std::string_view Queue = "Simulation.Quendel.Blocks.Queue";
inline constexpr std::string_view QueueModule = "Simulation.Quendel.Blocks.QueueModule";
inline constexpr std::string_view Facility = "Simulation.Quendel.Blocks.Facility";
inline constexpr std::string_view FacilityModule = "Simulation.Quendel.Blocks.FacilityModule";
// A separate class from FacilityModule, as StreamExtraModule is from StreamModule: a function has
// to be called through the class that really holds it.
inline constexpr std::string_view FacilityExtraModule = "Simulation.Quendel.Blocks.FacilityExtraModule";
inline constexpr std::string_view Storage = "Simulation.Quendel.Blocks.Storage";
inline constexpr std::string_view StorageModule = "Simulation.Quendel.Blocks.StorageModule";
inline constexpr std::string_view MatchChain = "Simulation.Quendel.Blocks.MatchChain";
inline constexpr std::string_view MatchChainModule = "Simulation.Quendel.Blocks.MatchChainModule";

// The namespace of generated source.
inline constexpr std::string_view GeneratedNamespace = "Tarnwell.Lang.Simulations.Auto";

}  // namespace Tarnwell::Lang::Computations::Generators::TypeNames

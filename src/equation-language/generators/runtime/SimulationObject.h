/*
 * Declares objects that carry an identifier, a name and, depending on the class, one or two
 * values, set in the constructor and read through accessors. The base class offers a loose
 * equality on identifier and name; the concrete classes narrow it to their exact class and own
 * fields through SameClassAndBase. Equals and GetHashCode are virtual, so a caller holding a base
 * pointer still gets the rule of the actual class.
 */
#pragma once
#include <cstdint>
#include <string>

// The value objects through which a generated process reports its outputs and receives its
// parameters. Equality and hashing are those the generated models' own runtime gives them.
namespace Tarnwell::Lang::Simulations {

enum class SimulationMethod { Euler = 0, RungeKutta2 = 1, RungeKutta4 = 2 };
enum class SimulationRandomness { Simple = 0, SimpleWithSeed = 1, Strong = 2 };

// Hash of a double that agrees with IEEE equality: both zeros hash to 0, every NaN alike.
std::int32_t DoubleHash(double x);

class SimulationObject {
public:
    virtual ~SimulationObject() = default;

    std::int64_t Identifier() const { return identifier_; }
    const std::string& Name() const { return name_; }

    // Same identifier and the same name, whatever the other's class; false for null.
    virtual bool Equals(const SimulationObject* other) const;
    // Objects that compare equal must hash alike, so an override may mix in only fields that its
    // Equals compares too. The class itself is not hashed: a table and a function with the same
    // identifier and name share a hash and are told apart by Equals.
    virtual std::int32_t GetHashCode() const;

protected:
    // Protected, so that objects exist only as one of the derived classes; the name is taken by
    // value and moved into place.
    SimulationObject(std::int64_t identifier, std::string name) : identifier_(identifier), name_(std::move(name)) {}
    // The other is of exactly this object's class and passes the base rule.
    bool SameClassAndBase(const SimulationObject* other) const;

private:
    std::int64_t identifier_;
    std::string name_;
};

class SimulationConstant final : public SimulationObject {
public:
    // Uses the one number for both fields: 2.5 gives Number() 2.5 and InitNumber() 2.5.
    SimulationConstant(std::int64_t identifier, std::string name, double number)
        : SimulationConstant(identifier, std::move(name), number, number) {}
    SimulationConstant(std::int64_t identifier, std::string name, double number, double initNumber)
        : SimulationObject(identifier, std::move(name)), number_(number), initNumber_(initNumber) {}

    double Number() const { return number_; }
    double InitNumber() const { return initNumber_; }

    bool Equals(const SimulationObject* other) const override;
    std::int32_t GetHashCode() const override;

private:
    double number_;
    double initNumber_;
};

class SimulationVariable final : public SimulationObject {
public:
    SimulationVariable(std::int64_t identifier, std::string name, std::int32_t index, double number)
        : SimulationObject(identifier, std::move(name)), index_(index), number_(number) {}

    std::int32_t Index() const { return index_; }
    double Number() const { return number_; }

    bool Equals(const SimulationObject* other) const override;
    std::int32_t GetHashCode() const override;

private:
    std::int32_t index_;
    double number_;
};

// Adds no field, so the inherited hash fits; Equals is still overridden, as the base rule would
// accept an object of another class.
class SimulationTable final : public SimulationObject {
public:
    SimulationTable(std::int64_t identifier, std::string name) : SimulationObject(identifier, std::move(name)) {}
    bool Equals(const SimulationObject* other) const override { return SameClassAndBase(other); }
};

class SimulationFunction final : public SimulationObject {
public:
    SimulationFunction(std::int64_t identifier, std::string name) : SimulationObject(identifier, std::move(name)) {}
    bool Equals(const SimulationObject* other) const override { return SameClassAndBase(other); }
};

// Common base that lets one collection hold parameters of different value types. It does not
// override Equals, so a derived class has to do so, or the base rule would ignore its class and
// its value.
class SimulationParameter : public SimulationObject {
protected:
    using SimulationObject::SimulationObject;
};

namespace Parameters {

// True mixes a 1 into the hash just as the integer value 1 does, so such a pair can share a hash;
// the class check in Equals keeps them apart.
class BooleanParameter final : public SimulationParameter {
public:
    BooleanParameter(std::int64_t identifier, std::string name, bool number)
        : SimulationParameter(identifier, std::move(name)), number_(number) {}
    bool Number() const { return number_; }
    bool Equals(const SimulationObject* other) const override;
    std::int32_t GetHashCode() const override;

private:
    bool number_;
};

class IntegerParameter final : public SimulationParameter {
public:
    IntegerParameter(std::int64_t identifier, std::string name, std::int32_t number)
        : SimulationParameter(identifier, std::move(name)), number_(number) {}
    std::int32_t Number() const { return number_; }
    bool Equals(const SimulationObject* other) const override;
    std::int32_t GetHashCode() const override;

private:
    std::int32_t number_;
};

class DoubleParameter final : public SimulationParameter {
public:
    DoubleParameter(std::int64_t identifier, std::string name, double number)
        : SimulationParameter(identifier, std::move(name)), number_(number) {}
    double Number() const { return number_; }
    bool Equals(const SimulationObject* other) const override;
    std::int32_t GetHashCode() const override;

private:
    double number_;
};

}  // namespace Parameters

}  // namespace Tarnwell::Lang::Simulations

#pragma once

namespace Tarnwell::Lang::Computations {

class CompDomain;

namespace CompDomains {

// Switches the domain's share of the built-in units (time, starttime, stoptime, dt and runCount)
// on: each gets its partial copy in the domain, activated.
void Activate(CompDomain& domain);
// Switches it off: each existing partial copy in the domain is deactivated.
void Deactivate(CompDomain& domain);

}  // namespace CompDomains

}  // namespace Tarnwell::Lang::Computations

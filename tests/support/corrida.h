#pragma once

#include <QStringList>
#include <functional>

class MySqlProxy;
struct Estacao;

// Two workstations change the same request at the same moment. Workstation B (the caller's,
// reaching its server through `proxy`) acts in `agaB`; workstation A, made in a thread of its own
// on the database port `portaA` and prepared there by `preparaA`, acts (`ageA`) in the moment B's
// COMMIT is held back by the proxy for `atrasoMs`. Returns what A was told.
QStringList Corrida(MySqlProxy &proxy, int portaA, const std::function<void(Estacao &)> &preparaA,
                    const std::function<void(Estacao &)> &ageA, const std::function<void()> &ageB, int atrasoMs = 2000);

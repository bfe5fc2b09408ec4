/*
 * Holds the fixed lists the demo seeding reads: airports, branches and companies, tied together by
 * their codes. A branch names its airport by baseCode and a company lists the branch codes it
 * serves; nothing here checks that those codes exist. Each list is built on the first call and
 * handed out by constant reference, which stays valid while the program runs.
 */
#include "administration/democatalog.h"

namespace appserver::administration::demo {

// Destinations are drawn from this list until one differs from the branch's own airport, so it
// must hold at least one other airport or the draw would never end.
const QList<Base>& bases() {
    static const QList<Base> list{
        {"SBGR", "GRU", "Guarulhos"},
        {"SBGL", "GIG", "Rio de Janeiro - Galeão"},
        {"SBBR", "BSB", "Brasília"},
        {"SBCF", "CNF", "Belo Horizonte - Confins"},
        {"SBRF", "REC", "Recife"},
        {"SBPA", "POA", "Porto Alegre"},
        {"SBSV", "SSA", "Salvador"},
        {"SBFZ", "FOR", "Fortaleza"},
        {"SBCT", "CWB", "Curitiba"},
        {"SBKP", "VCP", "Campinas - Viracopos"},
        {"SBSP", "CGH", "São Paulo - Congonhas"},
        {"SBRJ", "SDU", "Rio de Janeiro - Santos Dumont"},
        {"SBEG", "MAO", "Manaus"},
        {"SBBE", "BEL", "Belém"},
        {"SBFL", "FLN", "Florianópolis"},
        {"SBGO", "GYN", "Goiânia"},
        {"KMIA", "MIA", "Miami"},
        {"LPPT", "LIS", "Lisboa"},
        {"KJFK", "JFK", "Nova York - JFK"},
        {"SCEL", "SCL", "Santiago"},
        {"SAEZ", "EZE", "Buenos Aires - Ezeiza"},
        {"LFPG", "CDG", "Paris - Charles de Gaulle"},
    };
    return list;
}

// The seeding walks this list in order, so moving an entry changes the random data of the branches
// after it.
const QList<Branch>& branches() {
    static const QList<Branch> list{
        {"GRU1", "Guarulhos", "SBGR"}, {"GIG1", "Galeão", "SBGL"},
        {"BSB1", "Brasília", "SBBR"},  {"CNF1", "Confins", "SBCF"},
        {"REC1", "Recife", "SBRF"},    {"POA1", "Porto Alegre", "SBPA"},
        {"SSA1", "Salvador", "SBSV"},  {"FOR1", "Fortaleza", "SBFZ"},
        {"CWB1", "Curitiba", "SBCT"},  {"VCP1", "Viracopos", "SBKP"},
    };
    return list;
}

// A branch code absent from branches() would still get its link row, but no programmes.
const QList<Company>& companies() {
    static const QList<Company> list{
        {"0101",
         "ATL",
         "Atlântica Linhas Aéreas",
         {"GRU1", "GIG1", "BSB1", "REC1", "SSA1", "FOR1"}},
        {"0102", "CRZ", "Cruzeiro do Sul Transportes Aéreos", {"GRU1", "GIG1", "POA1", "CWB1"}},
        {"0103", "PAMPA", "Pampa Aerolíneas", {"POA1", "CWB1", "GRU1"}},
        {"0104", "VRD", "Verde Mar Aviação", {"GIG1", "SSA1", "REC1", "FOR1", "BSB1"}},
        {"0105", "SRR", "Serra Azul Linhas Aéreas", {"CNF1", "BSB1", "GRU1", "VCP1"}},
        {"0106", "ALIS", "Aerolis Transportes Internacionais", {"GRU1", "GIG1", "VCP1"}},
        {"0107", "NRD", "Nordeste Express", {"REC1", "FOR1", "SSA1"}},
        {"0108", "CAND", "Condor Andino Airways", {"GRU1", "POA1"}},
    };
    return list;
}

} // namespace appserver::administration::demo

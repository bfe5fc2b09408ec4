#include "democatalog.h"

namespace appserver::demo {

// The seeding picks destinations by position in this list, so adding, removing or moving a row
// changes the generated flights even for the same limit and day.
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

const QList<Branch>& branches() {
    static const QList<Branch> list{
        {"GRU", "Guarulhos", "SBGR"}, {"GIG", "Galeão", "SBGL"},    {"BSB", "Brasília", "SBBR"},
        {"CNF", "Confins", "SBCF"},   {"REC", "Recife", "SBRF"},    {"POA", "Porto Alegre", "SBPA"},
        {"SSA", "Salvador", "SBSV"},  {"FOR", "Fortaleza", "SBFZ"}, {"CWB", "Curitiba", "SBCT"},
        {"VCP", "Viracopos", "SBKP"},
    };
    return list;
}

const QList<Company>& companies() {
    static const QList<Company> list{
        {"0101", "ATL", "Atlântica Linhas Aéreas", {"GRU", "GIG", "BSB", "REC", "SSA", "FOR"}},
        {"0102", "CRZ", "Cruzeiro do Sul Transportes Aéreos", {"GRU", "GIG", "POA", "CWB"}},
        {"0103", "PAMPA", "Pampa Aerolíneas", {"POA", "CWB", "GRU"}},
        {"0104", "VRD", "Verde Mar Aviação", {"GIG", "SSA", "REC", "FOR", "BSB"}},
        {"0105", "SRR", "Serra Azul Linhas Aéreas", {"CNF", "BSB", "GRU", "VCP"}},
        {"0106", "ALIS", "Aerolis Transportes Internacionais", {"GRU", "GIG", "VCP"}},
        {"0107", "NRD", "Nordeste Express", {"REC", "FOR", "SSA"}},
        {"0108", "CAND", "Condor Andino Airways", {"GRU", "POA"}},
    };
    return list;
}

} // namespace appserver::demo

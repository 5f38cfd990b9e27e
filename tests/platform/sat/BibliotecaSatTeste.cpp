// A device library for the loader's test: the four standard functions in C, answering fixed
// texts with the session they were given, as a maker's library does.
#include <cstdio>
#include <cstring>

namespace {
char resposta[512];
}

extern "C" {

const char *ConsultarSAT(int sessao)
{
    std::snprintf(resposta, sizeof resposta, "%06d|08000|SAT em operação||", sessao);
    return resposta;
}

const char *ConsultarStatusOperacional(int sessao, const char *codigo)
{
    std::snprintf(resposta, sizeof resposta, "%06d|10000|Resposta com Sucesso.|||%s", sessao, codigo);
    return resposta;
}

const char *EnviarDadosVenda(int sessao, const char *codigo, const char *dados)
{
    std::snprintf(resposta, sizeof resposta, "%06d|06010|1999|Recusado: %s, %zu bytes||", sessao, codigo,
                  std::strlen(dados));
    return resposta;
}

const char *CancelarUltimaVenda(int sessao, const char *, const char *chave, const char *)
{
    std::snprintf(resposta, sizeof resposta, "%06d|07007|1999|Nada a cancelar: %s||", sessao, chave);
    return resposta;
}
}

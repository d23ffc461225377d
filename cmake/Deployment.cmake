# Deployment settings compiled into the client. Each one can be overridden at run time by a key of
# section [IMPLANTACAO] in servicos.ini (see src/platform/deployment.h).
set(SERVICO_BANCO_PORTA 3306 CACHE STRING "Database port")
set(SERVICO_BANCO_SENHA "zel2026" CACHE STRING "Password of the main database account (zelmor)")
set(SERVICO_APLICATIVO_SENHA "aplic2026" CACHE STRING "Password of the lists/versions account (aplicativo)")
set(SERVICO_BANCO_TEMPO_LIMITE 15 CACHE STRING "Seconds to wait for a database connection")
set(SERVICO_CONSULTA_TEMPO_LIMITE 20 CACHE STRING "Seconds to wait for a database answer")
set(SERVICO_POP3_HOST "pop.unidade.edu.br" CACHE STRING "POP3 server that checks operators' passwords")
set(SERVICO_POP3_PORTA 110 CACHE STRING "POP3 port")
set(SERVICO_FTP_PORTA 21 CACHE STRING "FTP port of the school's own domain")
set(SERVICO_REDE_TEMPO_LIMITE 15 CACHE STRING "Seconds to wait for a POP3, FTP or SMTP server")
set(SERVICO_SMTP_HOST "smtp.unidade.edu.br" CACHE STRING "SMTP server for confirmation e-mails")
set(SERVICO_SMTP_PORTA 25 CACHE STRING "SMTP port")
set(SERVICO_SMTP_USUARIO "prestacao" CACHE STRING "SMTP account")
set(SERVICO_SMTP_SENHA "correio26" CACHE STRING "SMTP password")
set(SERVICO_SMTP_REMETENTE "prestacao@unidade.edu.br" CACHE STRING "Envelope sender of confirmation e-mails")
set(SERVICO_SMTP_TLS "OPCIONAL" CACHE STRING "SMTP TLS policy: NAO, OPCIONAL or EXIGIDO")
set(SERVICO_WEB_HOST "www.unidade.edu.br" CACHE STRING "Web host that serves the printable request pages")

configure_file(${CMAKE_CURRENT_LIST_DIR}/deployment_defaults.h.in
               ${CMAKE_BINARY_DIR}/generated/deployment_defaults.h @ONLY)

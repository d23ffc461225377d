-- Demo data: an engineering school with its laboratories, the university's central administration
-- and a support foundation; companies that contract services; people and operators; and requests
-- in every state of their life. Load after db/schema.sql:
--   mariadb < db/demo.sql
-- Dates are relative to the moment of loading, so the current month always has settled requests.

SET NAMES utf8mb4 COLLATE utf8mb4_unicode_ci;

SET @agora = NOW();
SET @inicio_mes = CAST(DATE_FORMAT(@agora, '%Y-%m-01 00:00:00') AS DATETIME);
SET @dias_mes = DATEDIFF(@agora, @inicio_mes);

-- ---------------------------------------------------------------------------------------------
-- People directory
-- ---------------------------------------------------------------------------------------------

INSERT INTO oxa.oxa_tipo_contato (tp_contato, descricao) VALUES
  (1, 'Telefone Residencial'),
  (2, 'Telefone Celular'),
  (3, 'Fax'),
  (4, 'Ramal'),
  (5, 'Telefone Comercial'),
  (6, 'E-mail');

INSERT INTO oxa.oxa_pessoa (ID_Pessoa, Nome, cpf) VALUES
  -- staff of the service-provision desk
  (1,  'Ana Lima de Oliveira',        '318.442.906-10'),
  (2,  'Carlos Souza Pereira',        '205.671.348-02'),
  (3,  'Beatriz Rocha Santos',        '417.093.256-88'),
  (4,  'Diego Martins Araújo',        '096.835.127-40'),
  (5,  'Helena Costa Ribeiro',        '552.318.704-61'),
  -- lecturers who request services for their laboratories
  (6,  'João Batista Ferreira',       '143.907.512-33'),
  (7,  'Márcia Gonçalves Andrade',    '289.615.430-07'),
  (8,  'Sérgio Luís Camargo',         '371.254.986-50'),
  (9,  'Luíza Helena Brandão',        '064.528.391-76'),
  (10, 'Otávio Nogueira Prado',       '512.830.647-29'),
  (11, 'Patrícia Assunção Melo',      '230.961.875-14'),
  (12, 'Renato César Vasconcelos',    '405.187.263-95'),
  (13, 'Fábio Henrique Tavares',      '178.346.059-81'),
  (14, 'Cláudia Regina Moraes',       '326.790.418-43'),
  (15, 'Tiago Lemos Fontes',          '451.073.692-58'),
  -- a colleague who is neither operator nor requester
  (16, 'Irene Guimarães Schmidt',     '087.614.935-20');

INSERT INTO oxa.oxa_contato (id_pessoa, tp_contato, contato) VALUES
  (1,  6, 'ana.lima@unidade.localhost'),
  (1,  4, '2301'),
  (2,  6, 'carlos.souza@unidade.localhost'),
  (2,  4, '2302'),
  (3,  6, 'beatriz.rocha@oxa.localhost'),
  (3,  2, '(35) 99731-4420'),
  (4,  6, 'diego.martins@oxa.localhost'),
  (5,  6, 'helena.costa@unidade.localhost'),
  (5,  4, '2310'),
  (6,  6, 'joao.ferreira@unidade.localhost'),
  (6,  4, '2415'),
  (7,  6, 'marcia.andrade@unidade.localhost'),
  (7,  2, '(35) 99842-1178'),
  (8,  6, 'sergio.camargo@unidade.localhost'),
  (8,  1, '(35) 3622-4819'),
  (9,  6, 'luiza.brandao@unidade.localhost'),
  (10, 6, 'otavio.prado@unidade.localhost'),
  (10, 4, '2433'),
  (11, 6, 'patricia.melo@unidade.localhost'),
  (12, 6, 'renato.vasconcelos@unidade.localhost'),
  (12, 2, '(35) 99120-5563'),
  (13, 4, '2450'),
  (13, 1, '(35) 3621-0937'),
  (14, 6, 'claudia.moraes@unidade.localhost'),
  (15, 6, 'tiago.fontes@unidade.localhost'),
  (15, 3, '(35) 3629-1100'),
  (16, 6, 'irene.schmidt@unidade.localhost');

-- ---------------------------------------------------------------------------------------------
-- Cost centres: 01 the school, 02 the university's central administration, 03 the foundation
-- ---------------------------------------------------------------------------------------------

INSERT INTO zelmor.adm_centro_despesa (id, Sigla, Descricao_centro, Tipo, posicao) VALUES
  (1,  'FECA',  'Faculdade de Engenharia e Ciências Aplicadas',        'UNIDADE',          '01'),
  (2,  'DIR',   'Diretoria da Faculdade',                              'ADMINISTRATIVO',   '01.01'),
  (3,  'DEC',   'Departamento de Engenharia Civil',                    'DEPARTAMENTO',     '01.02'),
  (4,  'DEM',   'Departamento de Engenharia Mecânica',                 'DEPARTAMENTO',     '01.03'),
  (5,  'DQI',   'Departamento de Química Industrial',                  'DEPARTAMENTO',     '01.04'),
  (6,  'DCC',   'Departamento de Ciência da Computação',               'DEPARTAMENTO',     '01.05'),
  (7,  'SFIN',  'Seção de Finanças',                                   'ADMINISTRATIVO',   '01.01.001'),
  (8,  'BIB',   'Biblioteca Setorial',                                 'ADMINISTRATIVO',   '01.01.002'),
  (9,  'LMCC',  'Laboratório de Materiais de Construção Civil',        'CENTRO PRODUTIVO', '01.02.001'),
  (10, 'LGEO',  'Laboratório de Geotecnia e Solos',                    'CENTRO PRODUTIVO', '01.02.002'),
  (11, 'LEM',   'Laboratório de Ensaios Mecânicos',                    'CENTRO PRODUTIVO', '01.03.001'),
  (12, 'OFMEC', 'Oficina de Usinagem e Metrologia',                    'CENTRO PRODUTIVO', '01.03.002'),
  (13, 'LAQ',   'Laboratório de Análises Químicas',                    'CENTRO PRODUTIVO', '01.04.001'),
  (14, 'CAQ',   'Central Analítica e Cromatografia',                   'CENTRO PRODUTIVO', '01.04.002'),
  (15, 'NTI',   'Núcleo de Tecnologia da Informação',                  'CENTRO PRODUTIVO', '01.05.001'),
  (16, 'LSE',   'Laboratório de Sistemas Embarcados',                  'ENSINO',           '01.05.002'),
  (17, 'REIT',  'Reitoria',                                            'UNIDADE',          '02'),
  (18, 'PROAD', 'Pró-Reitoria de Administração',                       'ADMINISTRATIVO',   '02.01'),
  (19, 'PROPE', 'Pró-Reitoria de Pesquisa e Extensão',                 'ADMINISTRATIVO',   '02.02'),
  (20, 'DCF',   'Divisão de Contabilidade e Finanças',                 'ADMINISTRATIVO',   '02.01.001'),
  (21, 'CIT',   'Centro de Inovação Tecnológica',                      'CENTRO PRODUTIVO', '02.02.001'),
  (22, 'FADEC', 'Fundação de Apoio ao Desenvolvimento Científico',     'UNIDADE',          '03'),
  (23, 'GPC',   'Gerência de Projetos e Convênios',                    'ADMINISTRATIVO',   '03.01'),
  (24, 'ECONV', 'Escritório de Convênios',                             'ADMINISTRATIVO',   '03.01.001');

-- Fees that each productive centre passes on: none (OFMEC), one (LEM, NTI), two (LGEO, LAQ, CIT)
-- or three (LMCC, CAQ) receiving centres.
INSERT INTO zelmor.adm_centro_despesa_taxas (ID_Centro_Despesa, ID_Centro_Receptor, taxa) VALUES
  (9,  2,  10.000), (9,  3,  5.000), (9,  22, 2.500),
  (10, 2,  10.000), (10, 3,  5.000),
  (11, 2,  10.000),
  (13, 2,   5.000), (13, 5,  2.500),
  (14, 2,  10.000), (14, 5,  5.000), (14, 22, 2.500),
  (15, 2,   5.000),
  (21, 19, 10.000), (21, 22, 5.000);

INSERT INTO zelmor.adm_dotacoes (id, Numero, Descricao, Tipo) VALUES
  (1, '111.000.4.5304', 'Receita de Prestação de Serviços',              'RECEITA'),
  (2, '111.000.4.5301', 'Receita de Aluguéis e Cessão de Espaços',       'RECEITA'),
  (3, '111.000.4.5305', 'Receita de Cursos, Eventos e Inscrições',       'RECEITA'),
  (4, '111.000.4.5310', 'Receita de Convênios e Contratos',              'RECEITA'),
  (5, '111.000.3.3901', 'Material de Consumo',                           'DESPESA'),
  (6, '111.000.3.3903', 'Serviços de Terceiros — Pessoa Jurídica',       'DESPESA'),
  (7, '111.000.3.4490', 'Equipamentos e Material Permanente',            'DESPESA');

-- ---------------------------------------------------------------------------------------------
-- Operators of the service-provision desk (Servico = 'N': no longer signs in)
-- ---------------------------------------------------------------------------------------------

INSERT INTO zelmor.ps_operador (ID_pessoa, Servico, Numero_Ivr) VALUES
  (1, 'S', '104321'),
  (2, 'S', '098765'),
  (3, 'S', '112233'),
  (4, 'S', '120045'),
  (5, 'N', '087654');

-- ---------------------------------------------------------------------------------------------
-- Companies
-- ---------------------------------------------------------------------------------------------

INSERT INTO zelmor.ps_empresa (ID_empresa, nome_empresa, site, cnpj, inscricao_estadual, endereco, numero,
                               bairro, cep, cidade, uf, telefone, fax) VALUES
  (1,  'Construtora Vale do Paraíba Ltda.', 'www.construtoravaledoparaiba.com.br', '43.127.880/0001-74',
       '645.318.902.114', 'Avenida Cassiano Ricardo', '1420', 'Jardim Aquarius', '12246-870',
       'São José dos Campos', 'SP', '(12) 3941-5520', '(12) 3941-5521'),
  (2,  'Metalúrgica São Cristóvão S.A.', 'www.metalurgicasaocristovao.com.br', '17.350.412/0001-54',
       '186.402.771.0045', 'Rua Rio Comprido', '355', 'Cinco', '32010-040',
       'Contagem', 'MG', '(31) 3351-0088', '(31) 3351-0089'),
  (3,  'Águas Claras Saneamento Ltda.', 'www.aguasclaras.com.br', '08.214.659/0001-52',
       '244.587.310.119', 'Rua Barão de Jaguara', '909', 'Centro', '13015-002',
       'Campinas', 'SP', '(19) 3251-8800', '(19) 3251-8801'),
  (4,  'Indústria Química Rio Doce Ltda.', 'www.quimicariodoce.com.br', '61.902.347/0001-14',
       '313.922.604.0071', 'Avenida Pedro Linhares Gomes', '5431', 'Usiminas', '35160-900',
       'Ipatinga', 'MG', '(31) 3824-7700', '(31) 3824-7701'),
  (5,  'Cerâmica Santa Luzia Ltda.', 'www.ceramicasantaluzia.com.br', '02.783.516/0001-85',
       '253.417.906', 'Rodovia Luiz Rosso', 'km 4', 'Pinheirinho', '88804-100',
       'Criciúma', 'SC', '(48) 3437-2200', '(48) 3437-2201'),
  (6,  'Laticínios Serra Azul Ltda.', 'www.laticiniosserraazul.com.br', '23.655.091/0001-07',
       '525.104.377.0012', 'Estrada Municipal do Cajuru', '2100', 'Zona Rural', '37550-000',
       'Pouso Alegre', 'MG', '(35) 3423-6150', '(35) 3423-6151'),
  (7,  'Araucária Tecnologia e Sistemas Ltda.', 'www.araucariatec.com.br', '31.478.026/0001-73',
       '90.614.287-35', 'Rua Marechal Deodoro', '630', 'Centro', '80010-010',
       'Curitiba', 'PR', '(41) 3322-9040', '(41) 3322-9041'),
  (8,  'Engenharia Três Pontes Projetos e Consultoria Ltda.', 'www.trespontes.eng.br', '50.119.374/0001-07',
       '062.918.455.0030', 'Avenida do Contorno', '6594', 'Savassi', '30110-044',
       'Belo Horizonte', 'MG', '(31) 3287-1400', '(31) 3287-1401'),
  (9,  'Agropecuária Boa Esperança S.A.', 'www.boaesperanca.agr.br', '12.906.683/0001-20',
       '582.366.014.107', 'Rodovia Anhanguera', 'km 312', 'Distrito Industrial', '14079-000',
       'Ribeirão Preto', 'SP', '(16) 3625-4470', '(16) 3625-4479'),
  (10, 'Consórcio Intermunicipal do Alto Sapucaí', 'www.consorcioaltosapucai.org.br', '09.377.415/0001-53',
       'ISENTO', 'Praça Theodomiro Santiago', '58', 'Centro', '37500-021',
       'Itajubá', 'MG', '(35) 3629-7300', '(35) 3629-7301');

-- ---------------------------------------------------------------------------------------------
-- Requests: awaiting an approval, pending without invoice, pending whose invoice was cancelled
-- (empty text), pending with invoice, settled this month, settled in earlier months. Invoice and
-- receipt numbers ('?') and settlement dates are filled in below, in date order.
-- ---------------------------------------------------------------------------------------------

INSERT INTO zelmor.ps_autoriza (data, ID_empresa, ID_pessoa, ID_centrodespesa, nome_contato, tp_contato, contato,
    unidade_executora, prazo_pagamento, descricao_autorizacao, valor_total,
    autoriza_chefe_centro, autoriza_chefe_departamento, num_notafiscal, baixa, num_recibo) VALUES
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 2 DAY), '13:10:00')), 1, 6, 9, 'Eng. Roberto Salles', 6, 'roberto.salles@construtoravaledoparaiba.com.br',
    'Laboratório de Materiais de Construção Civil', '30 dias após a emissão da nota fiscal',
    'Ensaios de resistência à compressão em 60 corpos de prova de concreto (fck 30 MPa) da obra do Residencial Jardim das Acácias.',
    18750.00, 'N', 'N', NULL, 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 4 DAY), '14:50:00')), 4, 7, 13, 'Dra. Vânia Rezende', 5, '(31) 3824-7710',
    'Laboratório de Análises Químicas', '30 dias',
    'Análise de metais pesados (Pb, Cd, Cr, Hg) em 12 amostras de efluente industrial, conforme Resolução CONAMA 430.',
    6420.50, 'S', 'N', NULL, 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 6 DAY), '08:05:00')), 2, 8, 11, 'Sr. Anísio Coutinho', 6, 'qualidade@metalurgicasaocristovao.com.br',
    'Laboratório de Ensaios Mecânicos', 'A combinar',
    'Ensaio de tração e dobramento em barras de aço CA-50 — aguardando definição do número de amostras.',
    NULL, 'N', 'S', NULL, 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 9 DAY), '16:05:00')), 7, 12, 21, 'Sra. Débora Kühn', 6, 'debora.kuhn@araucariatec.com.br',
    'Centro de Inovação Tecnológica', 'Três parcelas mensais',
    'Consultoria para avaliação de maturidade em inovação e elaboração de plano de propriedade intelectual.',
    32000.00, 'S', 'N', NULL, 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 12 DAY), '13:45:00')), 10, 11, 15, 'Sr. Wellington Faria', 2, '(35) 99812-4407',
    'Núcleo de Tecnologia da Informação', '15 dias',
    'Treinamento em segurança da informação para 25 servidores do consórcio (carga horária de 16 h).',
    4800.00, 'N', 'N', NULL, 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 17 DAY), '08:40:00')), 8, 10, 10, 'Eng.ª Lúcia Prates', 6, 'lucia.prates@trespontes.eng.br',
    'Laboratório de Geotecnia e Solos', '30 dias após a entrega do relatório',
    'Sondagens a percussão (SPT) em 4 furos e relatório geotécnico para fundação de galpão logístico.',
    11300.00, 'S', 'N', NULL, 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 0 DAY), '11:00:00')), 1, 6, 9, 'Eng. Roberto Salles', 6, 'roberto.salles@construtoravaledoparaiba.com.br',
    'Laboratório de Materiais de Construção Civil', '30 dias após a emissão da nota fiscal',
    'Caracterização de agregados miúdos e graúdos (granulometria, massa específica e absorção) para dosagem de concreto.',
    9870.00, 'S', 'S', NULL, 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 1 DAY), '09:30:00')), 6, 14, 14, 'Sra. Irene Bastos', 6, 'laboratorio@laticiniosserraazul.com.br',
    'Central Analítica e Cromatografia', '15 dias',
    'Determinação de aflatoxinas M1 em leite cru por cromatografia líquida — lote de 20 amostras.',
    3150.00, 'S', 'S', NULL, 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 3 DAY), '14:05:00')), 2, 8, 12, 'Sr. Anísio Coutinho', 5, '(31) 3351-0090',
    'Oficina de Usinagem e Metrologia', 'À vista',
    'Usinagem de 8 peças de reposição (eixos e buchas) conforme desenho técnico fornecido pela empresa.',
    2240.00, 'S', 'S', NULL, 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 5 DAY), '11:05:00')), 3, 9, 13, 'Eng. Maurício Teles', 6, 'mauricio.teles@aguasclaras.com.br',
    'Laboratório de Análises Químicas', '30 dias',
    'Análises físico-químicas de água bruta e tratada (pH, turbidez, cor, cloro residual, ferro e manganês) — campanha mensal.',
    5375.00, 'S', 'S', NULL, 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 8 DAY), '16:30:00')), 5, 13, 11, 'Sra. Rosângela Pizzetti', 2, '(48) 99130-2285',
    'Laboratório de Ensaios Mecânicos', '15 dias',
    'Ensaio de flexão em 15 placas cerâmicas (NBR ISO 10545-4).',
    1890.00, 'S', 'S', NULL, 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 11 DAY), '08:45:00')), 7, 15, 15, 'Sra. Débora Kühn', 6, 'debora.kuhn@araucariatec.com.br',
    'Núcleo de Tecnologia da Informação', 'Duas parcelas: 50% na assinatura e 50% na entrega',
    'Desenvolvimento de módulo de integração entre o sistema de gestão da empresa e a plataforma de notas fiscais eletrônicas.
Inclui testes de homologação e documentação técnica.',
    14600.00, 'S', 'S', NULL, 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 14 DAY), '09:15:00')), 9, 10, 10, 'Sr. Geraldo Pimenta', 1, '(16) 3625-4471',
    'Laboratório de Geotecnia e Solos', 'A combinar',
    'Ensaio de compactação Proctor e CBR em solo de estrada vicinal — valor a definir após a coleta.',
    NULL, 'S', 'S', NULL, 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 19 DAY), '17:00:00')), 4, 12, 21, 'Dra. Vânia Rezende', 6, 'vania.rezende@quimicariodoce.com.br',
    'Centro de Inovação Tecnológica', '30 dias após cada etapa',
    'Estudo de viabilidade técnica para aproveitamento de resíduo de processo na fabricação de blocos cerâmicos.',
    27500.00, 'S', 'S', NULL, 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 26 DAY), '17:45:00')), 8, 6, 9, 'Eng.ª Lúcia Prates', 6, 'lucia.prates@trespontes.eng.br',
    'Laboratório de Materiais de Construção Civil', '30 dias',
    'Ensaios de arrancamento de chumbadores e extração de testemunhos de concreto em estrutura existente.',
    7450.00, 'S', 'S', NULL, 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 7 DAY), '14:00:00')), 4, 9, 14, 'Dra. Vânia Rezende', 6, 'vania.rezende@quimicariodoce.com.br',
    'Central Analítica e Cromatografia', '30 dias',
    'Análise cromatográfica (GC-MS) de solventes residuais em 30 amostras de produto acabado.',
    12800.00, 'S', 'S', '', 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 16 DAY), '11:00:00')), 3, 14, 13, 'Eng. Maurício Teles', 5, '(19) 3251-8800',
    'Laboratório de Análises Químicas', '15 dias',
    'Análise microbiológica de água (coliformes totais e E. coli) em 16 pontos da rede de distribuição.',
    2960.00, 'S', 'S', '', 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 23 DAY), '16:10:00')), 2, 8, 11, 'Sr. Anísio Coutinho', 6, 'qualidade@metalurgicasaocristovao.com.br',
    'Laboratório de Ensaios Mecânicos', 'À vista',
    'Ensaio de dureza Brinell e Rockwell em lote de engrenagens temperadas.',
    4410.00, 'S', 'S', '', 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 2 DAY), '12:30:00')), 1, 6, 9, 'Eng. Roberto Salles', 6, 'roberto.salles@construtoravaledoparaiba.com.br',
    'Laboratório de Materiais de Construção Civil', 'Mensal, 30 dias após cada medição',
    'Controle tecnológico do concreto da obra do Edifício Montreal: moldagem, cura e ruptura de corpos de prova por 3 meses.',
    15320.00, 'S', 'S', '?', 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 4 DAY), '10:40:00')), 10, 11, 15, 'Sr. Wellington Faria', 6, 'ti@consorcioaltosapucai.org.br',
    'Núcleo de Tecnologia da Informação', '30 dias',
    'Auditoria da rede de dados e proposta de reestruturação do cabeamento da sede do consórcio.',
    8900.00, 'S', 'S', '?', 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 10 DAY), '09:45:00')), 6, 7, 14, 'Sra. Irene Bastos', 6, 'laboratorio@laticiniosserraazul.com.br',
    'Central Analítica e Cromatografia', '15 dias',
    'Perfil de ácidos graxos em 24 amostras de manteiga e creme de leite.',
    5640.00, 'S', 'S', '?', 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 13 DAY), '12:40:00')), 5, 13, 12, 'Sra. Rosângela Pizzetti', 6, 'compras@ceramicasantaluzia.com.br',
    'Oficina de Usinagem e Metrologia', 'À vista',
    'Calibração de 10 paquímetros e 4 micrômetros com emissão de certificados.',
    1250.00, 'S', 'S', '?', 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 18 DAY), '10:05:00')), 9, 10, 10, 'Sr. Geraldo Pimenta', 6, 'geraldo.pimenta@boaesperanca.agr.br',
    'Laboratório de Geotecnia e Solos', '30 dias',
    'Ensaios de permeabilidade e adensamento em amostras indeformadas de solo de barragem de irrigação.',
    6780.00, 'S', 'S', '?', 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 22 DAY), '17:45:00')), 7, 12, 21, 'Sra. Débora Kühn', 6, 'debora.kuhn@araucariatec.com.br',
    'Centro de Inovação Tecnológica', 'Duas parcelas',
    'Mentoria tecnológica para o programa de aceleração de startups da empresa (6 encontros).',
    18000.00, 'S', 'S', '?', 'N', NULL),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 30 DAY), '11:25:00')), 4, 9, 13, 'Eng. Caio Barreto', 5, '(31) 3824-7725',
    'Laboratório de Análises Químicas', '30 dias',
    'Análise de óleo isolante de transformadores (rigidez dielétrica, teor de água e acidez).',
    3720.00, 'S', 'S', '?', 'N', NULL),
(LEAST(@agora, TIMESTAMP(@inicio_mes + INTERVAL FLOOR(@dias_mes * 0.15) DAY, '09:40:00')), 8, 6, 9, 'Eng.ª Lúcia Prates', 6, 'lucia.prates@trespontes.eng.br',
    'Laboratório de Materiais de Construção Civil', '30 dias',
    'Ensaios de caracterização de blocos de concreto para alvenaria estrutural (NBR 6136).',
    8250.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(@inicio_mes + INTERVAL FLOOR(@dias_mes * 0.25) DAY, '09:45:00')), 3, 14, 13, 'Eng. Maurício Teles', 6, 'mauricio.teles@aguasclaras.com.br',
    'Laboratório de Análises Químicas', '30 dias',
    'Análise de lodo de estação de tratamento para disposição agrícola (metais e nutrientes).',
    4380.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(@inicio_mes + INTERVAL FLOOR(@dias_mes * 0.40) DAY, '08:45:00')), 6, 7, 14, 'Sra. Irene Bastos', 6, 'laboratorio@laticiniosserraazul.com.br',
    'Central Analítica e Cromatografia', '15 dias',
    'Determinação de resíduos de antibióticos em leite (10 amostras).',
    2875.40, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(@inicio_mes + INTERVAL FLOOR(@dias_mes * 0.55) DAY, '11:35:00')), 2, 8, 11, 'Sr. Anísio Coutinho', 6, 'qualidade@metalurgicasaocristovao.com.br',
    'Laboratório de Ensaios Mecânicos', 'À vista',
    'Ensaio de fadiga em 6 corpos de prova de solda de topo.',
    3600.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(@inicio_mes + INTERVAL FLOOR(@dias_mes * 0.70) DAY, '16:30:00')), 7, 15, 15, 'Sra. Débora Kühn', 6, 'debora.kuhn@araucariatec.com.br',
    'Núcleo de Tecnologia da Informação', '30 dias',
    'Curso de programação segura para equipe de desenvolvimento (24 h).',
    9600.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(@inicio_mes + INTERVAL FLOOR(@dias_mes * 0.85) DAY, '13:35:00')), 9, 12, 21, 'Sr. Geraldo Pimenta', 6, 'geraldo.pimenta@boaesperanca.agr.br',
    'Centro de Inovação Tecnológica', 'Três parcelas',
    'Diagnóstico de oportunidades de inovação na cadeia produtiva de cana-de-açúcar.',
    21000.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 38 DAY), '17:35:00')), 1, 6, 9, 'Eng. Roberto Salles', 6, 'roberto.salles@construtoravaledoparaiba.com.br',
    'Laboratório de Materiais de Construção Civil', '30 dias',
    'Ensaios de controle tecnológico de argamassa de revestimento (aderência à tração).',
    12400.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 47 DAY), '13:20:00')), 8, 10, 10, 'Eng.ª Lúcia Prates', 6, 'lucia.prates@trespontes.eng.br',
    'Laboratório de Geotecnia e Solos', '30 dias',
    'Investigação geotécnica com ensaios de cone (CPTu) em 3 verticais.',
    9150.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 61 DAY), '11:10:00')), 4, 9, 13, 'Dra. Vânia Rezende', 6, 'vania.rezende@quimicariodoce.com.br',
    'Laboratório de Análises Químicas', '30 dias',
    'Análise de efluente líquido para renovação de licença ambiental (DBO, DQO, óleos e graxas).',
    7230.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 75 DAY), '11:05:00')), 5, 13, 12, 'Sra. Rosângela Pizzetti', 2, '(48) 99130-2285',
    'Oficina de Usinagem e Metrologia', 'À vista',
    'Fabricação de dispositivo de fixação para ensaio de placas cerâmicas.',
    3180.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 90 DAY), '17:20:00')), 6, 7, 14, 'Sra. Irene Bastos', 6, 'laboratorio@laticiniosserraazul.com.br',
    'Central Analítica e Cromatografia', '15 dias',
    'Análise de rotulagem nutricional de 5 produtos lácteos.',
    4025.75, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 104 DAY), '16:35:00')), 2, 8, 11, 'Sr. Anísio Coutinho', 6, 'qualidade@metalurgicasaocristovao.com.br',
    'Laboratório de Ensaios Mecânicos', '30 dias',
    'Análise de falha em eixo de transmissão fraturado, com metalografia e fractografia.
Relatório técnico com recomendações.',
    5500.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 130 DAY), '13:55:00')), 10, 11, 15, 'Sr. Wellington Faria', 6, 'ti@consorcioaltosapucai.org.br',
    'Núcleo de Tecnologia da Informação', '30 dias',
    'Implantação de sistema de chamados de suporte técnico para as prefeituras consorciadas.',
    6300.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 152 DAY), '15:20:00')), 7, 12, 21, 'Sra. Débora Kühn', 6, 'debora.kuhn@araucariatec.com.br',
    'Centro de Inovação Tecnológica', 'Duas parcelas',
    'Avaliação de patenteabilidade de 3 invenções e redação de pedidos de patente.',
    15000.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 188 DAY), '17:05:00')), 1, 6, 9, 'Eng. Roberto Salles', 6, 'roberto.salles@construtoravaledoparaiba.com.br',
    'Laboratório de Materiais de Construção Civil', 'Mensal',
    'Controle tecnológico do concreto da obra do Hospital Regional — etapa de fundações.',
    22780.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 215 DAY), '09:40:00')), 3, 14, 13, 'Eng. Maurício Teles', 6, 'mauricio.teles@aguasclaras.com.br',
    'Laboratório de Análises Químicas', '15 dias',
    'Análise de potabilidade completa (Portaria GM/MS 888) em 2 poços artesianos.',
    2650.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 260 DAY), '14:10:00')), 4, 9, 14, 'Dra. Vânia Rezende', 6, 'vania.rezende@quimicariodoce.com.br',
    'Central Analítica e Cromatografia', '30 dias',
    'Validação de método analítico por HPLC para controle de qualidade de aditivo.',
    9980.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 320 DAY), '13:10:00')), 9, 10, 10, 'Sr. Geraldo Pimenta', 6, 'geraldo.pimenta@boaesperanca.agr.br',
    'Laboratório de Geotecnia e Solos', '30 dias',
    'Ensaios de caracterização de solo para projeto de terraplenagem de armazém de grãos.',
    4470.00, 'S', 'S', '?', 'S', '?'),
(LEAST(@agora, TIMESTAMP(DATE(@agora - INTERVAL 395 DAY), '15:30:00')), 5, 13, 11, 'Sra. Rosângela Pizzetti', 6, 'compras@ceramicasantaluzia.com.br',
    'Laboratório de Ensaios Mecânicos', 'À vista',
    'Ensaio de resistência ao impacto em revestimentos cerâmicos.',
    2100.00, 'S', 'S', '?', 'S', '?');

-- Settled requests in every earlier month of the current year, two a month: one of the school (01)
-- and one of the central administration's innovation centre (02), so that the monthly, centre and
-- unit reports have something to show for any month chosen up to the current one.
INSERT INTO zelmor.ps_autoriza (data, ID_empresa, ID_pessoa, ID_centrodespesa, nome_contato, tp_contato, contato,
    unidade_executora, prazo_pagamento, descricao_autorizacao, valor_total,
    autoriza_chefe_centro, autoriza_chefe_departamento, num_notafiscal, baixa, num_recibo)
SELECT TIMESTAMP(MAKEDATE(YEAR(@agora), 1) + INTERVAL (M.seq - 1) MONTH + INTERVAL (3 + M.seq * 5 MOD 20) DAY,
                 MAKETIME(8 + M.seq MOD 9, 10 + M.seq * 7 MOD 50, 0)),
       1 + M.seq MOD 10, 6 + M.seq MOD 10, C.id, 'Setor de Compras', 5, '(35) 3629-7300',
       C.Descricao_centro, '30 dias',
       ELT(1 + M.seq MOD 4, 'Ensaios laboratoriais de rotina conforme proposta técnica aprovada.',
           'Análises e emissão de laudo técnico para controle de qualidade.',
           'Consultoria técnica especializada com relatório final.',
           'Calibração e verificação de instrumentos com certificados.'),
       ROUND(1500 + M.seq * 731.35 MOD 9000, 2), 'S', 'S', '?', 'S', '?'
  FROM zelmor.seq_1_to_11 M
  JOIN zelmor.adm_centro_despesa C ON C.id = ELT(1 + M.seq MOD 7, 9, 10, 11, 12, 13, 14, 15)
 WHERE M.seq < MONTH(@agora)
UNION ALL
SELECT TIMESTAMP(MAKEDATE(YEAR(@agora), 1) + INTERVAL (M.seq - 1) MONTH + INTERVAL (12 + M.seq * 3 MOD 14) DAY,
                 MAKETIME(9 + M.seq MOD 8, 5 + M.seq * 11 MOD 50, 0)),
       1 + (M.seq + 4) MOD 10, 12, 21, 'Gerência de Inovação', 6, 'inovacao@empresa.localhost',
       'Centro de Inovação Tecnológica', 'Duas parcelas',
       'Mentoria e diagnóstico de inovação para a empresa contratante.',
       ROUND(4000 + M.seq * 1217.80 MOD 15000, 2), 'S', 'S', '?', 'S', '?'
  FROM zelmor.seq_1_to_11 M
 WHERE M.seq < MONTH(@agora);

-- The centre's part is what remains of the total after the fees of its receiving centres.
UPDATE zelmor.ps_autoriza A
   SET A.valor_centro = ROUND(A.valor_total - (SELECT COALESCE(SUM(A.valor_total * T.taxa / (T.taxa + 100)), 0)
                                                 FROM zelmor.adm_centro_despesa_taxas T
                                                WHERE T.ID_Centro_Despesa = A.ID_centrodespesa), 2);

-- Request numbers run from 0101 each year, in date order: "0101/2025", "0102/2025", ...
UPDATE zelmor.ps_autoriza A
  JOIN (SELECT ID_autorizacao,
               ROW_NUMBER() OVER (PARTITION BY YEAR(data) ORDER BY data, ID_autorizacao) AS ordem
          FROM zelmor.ps_autoriza) N ON N.ID_autorizacao = A.ID_autorizacao
   SET A.numero_autorizacao = CONCAT(LPAD(100 + N.ordem, 4, '0'), '/', YEAR(A.data));

-- Invoices were issued a day or two after each request, receipts some days after the invoice.
UPDATE zelmor.ps_autoriza A
  JOIN (SELECT ID_autorizacao, ROW_NUMBER() OVER (ORDER BY data, ID_autorizacao) AS ordem
          FROM zelmor.ps_autoriza
         WHERE num_notafiscal = '?') N ON N.ID_autorizacao = A.ID_autorizacao
   SET A.num_notafiscal = LPAD(4310 + 7 * N.ordem + A.ID_autorizacao MOD 5, 6, '0');

UPDATE zelmor.ps_autoriza A
   SET A.data_baixa = GREATEST(A.data,
                               LEAST(@agora, TIMESTAMP(DATE(A.data) + INTERVAL LEAST(FLOOR(DATEDIFF(@agora, A.data) * 0.7),
                                                                                     4 + A.ID_autorizacao MOD 17) DAY,
                                                       MAKETIME(9 + A.ID_autorizacao MOD 8, A.ID_autorizacao * 7 MOD 60, 0))))
 WHERE A.baixa = 'S';

UPDATE zelmor.ps_autoriza A
  JOIN (SELECT ID_autorizacao, ROW_NUMBER() OVER (ORDER BY data_baixa, ID_autorizacao) AS ordem
          FROM zelmor.ps_autoriza
         WHERE baixa = 'S') N ON N.ID_autorizacao = A.ID_autorizacao
   SET A.num_recibo = LPAD(870 + 3 * N.ordem, 5, '0');

-- Revenue already posted for the settled requests: the centre's part and one fee per receiver.
INSERT INTO zelmor.adm_movimento (id_dotacao, id_centro, valor, data, nr_proc, DescricaoMovimento, situacao, Numero_IVR)
SELECT 1, A.ID_centrodespesa, A.valor_centro, A.data_baixa, A.numero_autorizacao,
       CONCAT('RECEITA DE PRESTACAO DE SERVICO ', A.numero_autorizacao), 'RECEITA',
       IF(A.ID_autorizacao MOD 2 = 0, '104321', '098765')
  FROM zelmor.ps_autoriza A
 WHERE A.baixa = 'S';

INSERT INTO zelmor.adm_movimento (id_dotacao, id_centro, valor, data, nr_proc, DescricaoMovimento, situacao, Numero_IVR)
SELECT 1, T.ID_Centro_Receptor, ROUND(A.valor_total * T.taxa / (T.taxa + 100), 2), A.data_baixa, A.numero_autorizacao,
       CONCAT('RECEITA DE PRESTACAO DE SERVICO ', A.numero_autorizacao), 'RECEITA',
       IF(A.ID_autorizacao MOD 2 = 0, '104321', '098765')
  FROM zelmor.ps_autoriza A
  JOIN zelmor.adm_centro_despesa_taxas T ON T.ID_Centro_Despesa = A.ID_centrodespesa
 WHERE A.baixa = 'S'
 ORDER BY A.ID_autorizacao, T.id;

-- The audit trail those actions left behind.
INSERT INTO zelmor.ps_log (descricao, usuario, aplicativo, data)
SELECT CONCAT('[Atualizou Nota Fiscal - Prestacao Servico (ID: ', A.ID_autorizacao, ')]'),
       IF(A.ID_autorizacao MOD 2 = 0, 'ana.lima@unidade.localhost', 'carlos.souza@unidade.localhost'),
       'Desktop', LEAST(@agora, A.data + INTERVAL 2 DAY)
  FROM zelmor.ps_autoriza A
 WHERE A.num_notafiscal IS NOT NULL
 ORDER BY A.data;

INSERT INTO zelmor.ps_log (descricao, usuario, aplicativo, data)
SELECT CONCAT('[Cancelou Nota Fiscal - Prestacao Servico (ID: ', A.ID_autorizacao, ')]'),
       'beatriz.rocha@oxa.localhost', 'Desktop', LEAST(@agora, A.data + INTERVAL 3 DAY)
  FROM zelmor.ps_autoriza A
 WHERE A.num_notafiscal = '' AND A.baixa = 'N'
 ORDER BY A.data;

INSERT INTO zelmor.ps_log (descricao, usuario, aplicativo, data)
SELECT CONCAT('[Atualizou Prestacao Servico (ID: ', A.ID_autorizacao, ')]'),
       IF(A.ID_autorizacao MOD 2 = 0, 'ana.lima@unidade.localhost', 'carlos.souza@unidade.localhost'),
       'Desktop', A.data_baixa
  FROM zelmor.ps_autoriza A
 WHERE A.baixa = 'S'
 ORDER BY A.data_baixa;

INSERT INTO zelmor.ps_log (descricao, usuario, aplicativo, data)
SELECT CONCAT('[Movimentacao Prestacao Servico (ID: ', A.ID_autorizacao, ')]'),
       IF(A.ID_autorizacao MOD 2 = 0, 'ana.lima@unidade.localhost', 'carlos.souza@unidade.localhost'),
       'Desktop', M.data
  FROM zelmor.adm_movimento M
  JOIN zelmor.ps_autoriza A ON A.numero_autorizacao = M.nr_proc
 ORDER BY M.data, M.id;

INSERT INTO zelmor.ps_log_erro (usuario, descricao, erro, aplicativo, data, ip) VALUES
  ('diego.martins@oxa.localhost', '[Movimentacao Prestacao Servico]',
   'Lost connection to server during query', 'Desktop', @agora - INTERVAL 52 DAY, '10.20.4.117');

-- ---------------------------------------------------------------------------------------------
-- Configuration and the published version of the desktop client
-- ---------------------------------------------------------------------------------------------

INSERT INTO zelmor.sys_configura (manutencao_prestacao) VALUES ('N');

INSERT INTO polo.upgrade (sistema, Versao, HostName, arquivos, caminho) VALUES
  ('DEVIDERADURAZA', '2.22', 'http://atualizacao.unidade.localhost/desktop/servico/',
   'servico.exe;leiame.txt', '/opt/sistemas/servico/'),
  ('RELATORIOSWEB',  '1.07', 'http://atualizacao.unidade.localhost/desktop/relatorios/',
   'relatorios.exe', '/opt/sistemas/relatorios/');

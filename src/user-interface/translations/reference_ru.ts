<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>Reference</name>
    <message><source>Time and constants</source><translation>Время и константы</translation></message>
    <message><source>Mathematics</source><translation>Математика</translation></message>
    <message><source>Integrals, delays and smoothing</source><translation>Интегралы, запаздывания и сглаживание</translation></message>
    <message><source>Lookups</source><translation>Табличные функции</translation></message>
    <message><source>Random numbers</source><translation>Случайные числа</translation></message>
    <message><source>Runs</source><translation>Прогоны</translation></message>
    <message><source>Blocks and streams</source><translation>Блоки и потоки</translation></message>
    <message><source>Resources and their statistics</source><translation>Ресурсы и их статистика</translation></message>
    <message><source>a number</source><translation>число</translation></message>
    <message><source>an integer</source><translation>целое число</translation></message>
    <message><source>a logical value</source><translation>логическое значение</translation></message>
    <message><source>a lookup table; called with a number, a number</source><translation>таблица; вызванная с числом, возвращает число</translation></message>
    <message><source>a block</source><translation>блок</translation></message>
    <message><source>a generator block</source><translation>генерирующий блок</translation></message>
    <message><source>a stream of arrivals</source><translation>поток поступлений</translation></message>
    <message><source>an action, started by do!</source><translation>действие, которое запускает оператор do!</translation></message>
    <message><source>a queue</source><translation>очередь</translation></message>
    <message><source>a facility</source><translation>прибор</translation></message>
    <message><source>a storage</source><translation>накопитель</translation></message>
    <message><source>a match chain</source><translation>цепочка синхронизации</translation></message>
    <message><source>time-weighted statistics: mean, deviation, minimum and maximum over time</source><translation>статистика, взвешенная по времени: среднее, отклонение, минимум и максимум за прошедшее время</translation></message>
    <message><source>statistics of the observations: count, mean, deviation, minimum and maximum</source><translation>статистика наблюдений: их число, среднее, отклонение, минимум и максимум</translation></message>
    <message><source>The smallest integration time step. It is kept for equations of other tools: Tarnwell integrates with the fixed step dt, and a model that uses dtmin is not ready to run.</source><translation>Наименьший шаг интегрирования. Имя сохранено для уравнений из других программ: Tarnwell интегрирует с постоянным шагом dt, и модель, в которой есть dtmin, не готова к запуску.</translation></message>
    <message><source>The largest integration time step. It is kept for equations of other tools: Tarnwell integrates with the fixed step dt, and a model that uses dtmax is not ready to run.</source><translation>Наибольший шаг интегрирования. Имя сохранено для уравнений из других программ: Tarnwell интегрирует с постоянным шагом dt, и модель, в которой есть dtmax, не готова к запуску.</translation></message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>EquationEditor</name>
    <message><source>Equation</source><translation>Уравнение</translation></message>
    <message><source>Description</source><translation>Описание</translation></message>
    <message><source>Changing the equation...</source><translation>Изменение уравнения...</translation></message>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Cancel</source><translation>Отмена</translation></message>
    <message><source>Apply</source><translation>Применить</translation></message>
</context>
<context>
    <name>EquationPanelStub</name>
    <message><source>None variable is selected</source><translation>Не выбрана ни одна из переменных</translation></message>
</context>
<context>
    <name>DescriptionPanelStub</name>
    <message><source>None variable is selected</source><translation>Не выбрана ни одна из переменных</translation></message>
</context>
<context>
    <name>ArgumentView</name>
    <message><source>Parameters: </source><translation>Параметры: </translation></message>
</context>
<context>
    <name>AssistantPanel</name>
    <message><source>Language Constructs: </source><translation>Конструкции языка: </translation></message>
</context>
<context>
    <name>DiscriminantPanel</name>
    <message><source>The Auxiliary Variable</source><translation>Дополнительная переменная</translation></message>
    <message><source>Flow Direction: </source><translation>Направление потока: </translation></message>
    <message><source>Specialty: </source><translation>Специализация: </translation></message>
    <message><source>Stock Type: </source><translation>Тип накопителя: </translation></message>
</context>
<context>
    <name>Lexemes</name>
    <message><source>Returns an array of items which can depend on the index value.</source><translation>Возвращает массив элементов, которые могут зависеть от значения индекса.</translation></message>
    <message><source>Returns a two-dimensional array of items which can depend on the values of two indices.</source><translation>Возвращает двумерный массив элементов, которые могут зависеть от значений двух индексов.</translation></message>
    <message><source>Returns a multi-dimensional array of items which can depend on the values of M indices.</source><translation>Возвращает многомерный массив элементов, которые могут зависеть от значений M индексов.</translation></message>
    <message><source>Returns the composition of blocks b1 and b2: a transact processed by b1 is then passed to b2.

For example, Block.queue(q) &gt;&gt;&gt; Block.seize(f) &gt;&gt;&gt; Block.depart(q) enters a queue, captures a facility and leaves the queue.</source><translation>Возвращает композицию блоков b1 и b2: транзакт, обработанный блоком b1, передается далее блоку b2.

Например, Block.queue(q) &gt;&gt;&gt; Block.seize(f) &gt;&gt;&gt; Block.depart(q) входит в очередь, захватывает прибор и покидает очередь.</translation></message>
    <message><source>Returns the absolute value of x.</source><translation>Возвращает абсолютное значение x.</translation></message>
    <message><source>Returns the angle whose cosine is x.</source><translation>Возвращает угол, косинус которого равен x.</translation></message>
    <message><source>Returns the angle whose sine is x.</source><translation>Возвращает угол, синус которого равен x.</translation></message>
    <message><source>Returns the angle whose tangent is x.</source><translation>Возвращает угол, тангенс которого равен x.</translation></message>
    <message><source>Returns the angle whose tangent is the quotient of two specified numbers (y/x).</source><translation>Возвращает угол, тангенс которого равен частному двух заданных чисел (y/x).</translation></message>
    <message><source>Returns the binomial random number with probability p and trials n.</source><translation>Возвращает биномиальное случайное число с вероятностью p и числом испытаний n.</translation></message>
    <message><source>Returns the binomial random number with probability p and trials n, generated once per simulation run.</source><translation>Возвращает биномиальное случайное число с вероятностью p и числом испытаний n, которое генерируется один раз за прогон имитации.</translation></message>
    <message><source>Returns the cosine of x.</source><translation>Возвращает косинус x.</translation></message>
    <message><source>Returns the hyperbolic cosine of x.</source><translation>Возвращает гиперболический косинус x.</translation></message>
    <message><source>Returns a cosine wave with amplitude a and period t.</source><translation>Возвращает косинусоиду с амплитудой a и периодом t.</translation></message>
    <message><source>Returns a first order exponential delay of x for time t conserving x.</source><translation>Возвращает экспоненциальную задержку первого порядка величины x на время t с сохранением x.</translation></message>
    <message><source>Returns a first order exponential delay of x for time t conserving x, starting from the initial value i.</source><translation>Возвращает экспоненциальную задержку первого порядка величины x на время t с сохранением x, начиная с начального значения i.</translation></message>
    <message><source>Returns a third order exponential delay of x for time t conserving x.</source><translation>Возвращает экспоненциальную задержку третьего порядка величины x на время t с сохранением x.</translation></message>
    <message><source>Returns a third order exponential delay of x for time t conserving x, starting from the initial value i.</source><translation>Возвращает экспоненциальную задержку третьего порядка величины x на время t с сохранением x, начиная с начального значения i.</translation></message>
    <message><source>Returns an exponential delay of order n of x for time t conserving x.</source><translation>Возвращает экспоненциальную задержку порядка n величины x на время t с сохранением x.</translation></message>
    <message><source>Returns an exponential delay of order n of x for time t conserving x, starting from the initial value i.</source><translation>Возвращает экспоненциальную задержку порядка n величины x на время t с сохранением x, начиная с начального значения i.</translation></message>
    <message><source>Returns the value of x computed only at the integration time points and kept constant between them.</source><translation>Возвращает значение x, вычисляемое только в узлах интегрирования и постоянное между ними.</translation></message>
    <message><source>This is a widely-spread discrete version of the conditional function.</source><translation>Это широко распространенная дискретная версия условной функции.</translation></message>
    <message><source>Performs the specified action, for example, runs the processing of transacts.

For example, do! Block.run(g, b) starts the block chain b for the transacts that the generator block g prepares.</source><translation>Выполняет заданное действие, например, запускает обработку транзактов.

Например, do! Block.run(g, b) запускает цепочку блоков b для транзактов, которые готовит генерирующий блок g.</translation></message>
    <message><source>Returns the integration time step.</source><translation>Возвращает шаг интегрирования.</translation></message>
    <message><source>Returns the Erlang random number with scale β and shape m.</source><translation>Возвращает случайное число Эрланга с масштабом β и формой m.</translation></message>
    <message><source>Returns the Erlang random number with scale β and shape m, generated once per simulation run.</source><translation>Возвращает случайное число Эрланга с масштабом β и формой m, которое генерируется один раз за прогон имитации.</translation></message>
    <message><source>Returns e raised to the power x.</source><translation>Возвращает e в степени x.</translation></message>
    <message><source>Returns the exponential random number with mean μ.</source><translation>Возвращает экспоненциальное случайное число со средним μ.</translation></message>
    <message><source>Returns the exponential random number with mean μ, generated once per simulation run.</source><translation>Возвращает экспоненциальное случайное число со средним μ, которое генерируется один раз за прогон имитации.</translation></message>
    <message><source>The logical value false.</source><translation>Логическое значение ложь.</translation></message>
    <message><source>Returns the forecast of x for horizon h based on its trend averaged over time t.</source><translation>Возвращает прогноз значения x на горизонт h по его тренду, усредненному за время t.</translation></message>
    <message><source>Returns the upper bound of the indices of array a.</source><translation>Возвращает верхнюю границу индексов массива a.</translation></message>
    <message><source>Returns the upper bound of the indices of array a in dimension d.</source><translation>Возвращает верхнюю границу индексов массива a по измерению d.</translation></message>
    <message><source>Returns y if x is true, otherwise returns z.</source><translation>Возвращает y, если x истинно, иначе возвращает z.</translation></message>
    <message><source>The positive infinity.</source><translation>Положительная бесконечность.</translation></message>
    <message><source>Returns the initial value of x.</source><translation>Возвращает начальное значение x.</translation></message>
    <message><source>Returns the integer part of x.</source><translation>Возвращает целую часть x.</translation></message>
    <message><source>Returns the integral of rate d and initial value i.</source><translation>Возвращает интеграл от скорости d с начальным значением i.</translation></message>
    <message><source>Returns the number of items of array a.</source><translation>Возвращает число элементов массива a.</translation></message>
    <message><source>Returns the number of items of array a in dimension d.</source><translation>Возвращает число элементов массива a по измерению d.</translation></message>
    <message><source>Returns the natural logarithm of x.</source><translation>Возвращает натуральный логарифм x.</translation></message>
    <message><source>Returns the logarithm of x to the base y.</source><translation>Возвращает логарифм x по основанию y.</translation></message>
    <message><source>Returns the lower bound of the indices of array a.</source><translation>Возвращает нижнюю границу индексов массива a.</translation></message>
    <message><source>Returns the lower bound of the indices of array a in dimension d.</source><translation>Возвращает нижнюю границу индексов массива a по измерению d.</translation></message>
    <message><source>The value that is not a number.</source><translation>Значение, не являющееся числом.</translation></message>
    <message><source>Returns the normal random number with mean μ and deviation ν.</source><translation>Возвращает нормальное случайное число со средним μ и отклонением ν.</translation></message>
    <message><source>Returns the normal random number with mean μ and deviation ν, generated once per simulation run.</source><translation>Возвращает нормальное случайное число со средним μ и отклонением ν, которое генерируется один раз за прогон имитации.</translation></message>
    <message><source>Returns the Net Present Value (NPV) of the stream s computed using the specified discount rate r, the initial value i and some factor f (usually 1).</source><translation>Возвращает чистую приведенную стоимость (NPV) потока s, вычисленную по заданной ставке дисконтирования r, начальному значению i и некоторому множителю f (обычно 1).</translation></message>
    <message><source>Returns the Net Present Value (NPV) of the stream s computed using the specified discount rate r, the initial value i and some factor f (usually 1), where the stream is discounted at the end of each period.</source><translation>Возвращает чистую приведенную стоимость (NPV) потока s, вычисленную по заданной ставке дисконтирования r, начальному значению i и некоторому множителю f (обычно 1), где поток дисконтируется в конце каждого периода.</translation></message>
    <message><source>Returns the maximum value of x1, x2, ...</source><translation>Возвращает максимальное из значений x1, x2, ...</translation></message>
    <message><source>Returns the maximum value of the items of array a.</source><translation>Возвращает максимальное из значений элементов массива a.</translation></message>
    <message><source>Returns the mean value of x1, x2, ...</source><translation>Возвращает среднее значение x1, x2, ...</translation></message>
    <message><source>Returns the mean value of the items of array a.</source><translation>Возвращает среднее значение элементов массива a.</translation></message>
    <message><source>Returns the minimum value of x1, x2, ...</source><translation>Возвращает минимальное из значений x1, x2, ...</translation></message>
    <message><source>Returns the minimum value of the items of array a.</source><translation>Возвращает минимальное из значений элементов массива a.</translation></message>
    <message><source>Returns the remainder of dividing x by y.</source><translation>Возвращает остаток от деления x на y.</translation></message>
    <message><source>The ratio of the circumference of a circle to its diameter.</source><translation>Отношение длины окружности к ее диаметру.</translation></message>
    <message><source>Returns the Poisson random number with mean μ.</source><translation>Возвращает пуассоновское случайное число со средним μ.</translation></message>
    <message><source>Returns the Poisson random number with mean μ, generated once per simulation run.</source><translation>Возвращает пуассоновское случайное число со средним μ, которое генерируется один раз за прогон имитации.</translation></message>
    <message><source>Returns x raised to the power y.</source><translation>Возвращает x в степени y.</translation></message>
    <message><source>Returns the product of x1, x2, ...</source><translation>Возвращает произведение x1, x2, ...</translation></message>
    <message><source>Returns the product of the items of array a.</source><translation>Возвращает произведение элементов массива a.</translation></message>
    <message><source>Returns 1 from time t for duration d and 0 otherwise.</source><translation>Возвращает 1 начиная с момента t в течение времени d и 0 в остальное время.</translation></message>
    <message><source>Returns 1 from time t for duration d, repeated every period p, and 0 otherwise.</source><translation>Возвращает 1 начиная с момента t в течение времени d с повторением через каждый период p и 0 в остальное время.</translation></message>
    <message><source>Returns a ramp with slope s that starts at time t1 and stops at time t2.</source><translation>Возвращает линейный рост с наклоном s, который начинается в момент t1 и прекращается в момент t2.</translation></message>
    <message><source>Returns the uniform random number between a and b.</source><translation>Возвращает равномерное случайное число между a и b.</translation></message>
    <message><source>Returns the uniform random integer number between a and b.</source><translation>Возвращает равномерное случайное целое число между a и b.</translation></message>
    <message><source>Returns the uniform random integer number between a and b, generated once per simulation run.</source><translation>Возвращает равномерное случайное целое число между a и b, которое генерируется один раз за прогон имитации.</translation></message>
    <message><source>Returns the uniform random number between a and b, generated once per simulation run.</source><translation>Возвращает равномерное случайное число между a и b, которое генерируется один раз за прогон имитации.</translation></message>
    <message><source>Returns x rounded to the nearest integer.</source><translation>Возвращает x, округленное до ближайшего целого.</translation></message>
    <message><source>Returns the number of simulation runs.</source><translation>Возвращает число прогонов имитации.</translation></message>
    <message><source>Returns the index of the current simulation run.</source><translation>Возвращает номер текущего прогона имитации.</translation></message>
    <message><source>Returns the sine of x.</source><translation>Возвращает синус x.</translation></message>
    <message><source>Returns the hyperbolic sine of x.</source><translation>Возвращает гиперболический синус x.</translation></message>
    <message><source>Returns a sine wave with amplitude a and period t.</source><translation>Возвращает синусоиду с амплитудой a и периодом t.</translation></message>
    <message><source>Returns a first order exponential smoothing of x over time t.</source><translation>Возвращает экспоненциальное сглаживание первого порядка величины x за время t.</translation></message>
    <message><source>Returns a first order exponential smoothing of x over time t, starting from the initial value i.</source><translation>Возвращает экспоненциальное сглаживание первого порядка величины x за время t, начиная с начального значения i.</translation></message>
    <message><source>Returns a third order exponential smoothing of x over time t.</source><translation>Возвращает экспоненциальное сглаживание третьего порядка величины x за время t.</translation></message>
    <message><source>Returns a third order exponential smoothing of x over time t, starting from the initial value i.</source><translation>Возвращает экспоненциальное сглаживание третьего порядка величины x за время t, начиная с начального значения i.</translation></message>
    <message><source>Returns an exponential smoothing of order n of x over time t.</source><translation>Возвращает экспоненциальное сглаживание порядка n величины x за время t.</translation></message>
    <message><source>Returns an exponential smoothing of order n of x over time t, starting from the initial value i.</source><translation>Возвращает экспоненциальное сглаживание порядка n величины x за время t, начиная с начального значения i.</translation></message>
    <message><source>Returns the square root of x.</source><translation>Возвращает квадратный корень из x.</translation></message>
    <message><source>Returns the initial time.</source><translation>Возвращает начальное время.</translation></message>
    <message><source>Creates a discrete step-wise interpolation function based on the specified table t.

For example, step(table((0, 1), (10, 5))) (time) returns 1 until time 10 and then returns 5.</source><translation>Создает дискретную ступенчатую функцию интерполяции по заданной таблице t.

Например, step(table((0, 1), (10, 5))) (time) возвращает 1 до момента 10, а затем возвращает 5.</translation></message>
    <message><source>Returns 0 until time t and then returns h.</source><translation>Возвращает 0 до момента t, а затем возвращает h.</translation></message>
    <message><source>Returns the final time.</source><translation>Возвращает конечное время.</translation></message>
    <message><source>Returns the sum of x1, x2, ...</source><translation>Возвращает сумму x1, x2, ...</translation></message>
    <message><source>Returns the sum of the items of array a.</source><translation>Возвращает сумму элементов массива a.</translation></message>
    <message><source>Creates a table consisting of points ((x1, y1), (x2, y2), ...).</source><translation>Создает таблицу, состоящую из точек ((x1, y1), (x2, y2), ...).</translation></message>
    <message><source>Lookup x in the list of points ((x1, y1), (x2, y2), ...) using linear interpolation.</source><translation>Ищет x в списке точек ((x1, y1), (x2, y2), ...) с помощью линейной интерполяции.</translation></message>
    <message><source>Returns the tangent of x.</source><translation>Возвращает тангенс x.</translation></message>
    <message><source>Returns the hyperbolic tangent of x.</source><translation>Возвращает гиперболический тангенс x.</translation></message>
    <message><source>Returns the current modeling time.</source><translation>Возвращает текущее модельное время.</translation></message>
    <message><source>Access to the specified transact attribute. Applicable within Block computations only.</source><translation>Доступ к заданному атрибуту транзакта. Применимо только внутри вычислений блоков.</translation></message>
    <message><source>Returns the triangular random number with minimum a, mode m and maximum b.</source><translation>Возвращает треугольное случайное число с минимумом a, модой m и максимумом b.</translation></message>
    <message><source>Returns the triangular random number with minimum a, mode m and maximum b, generated once per simulation run.</source><translation>Возвращает треугольное случайное число с минимумом a, модой m и максимумом b, которое генерируется один раз за прогон имитации.</translation></message>
    <message><source>Returns the fractional change rate of x averaged over time t, starting from the initial trend i.</source><translation>Возвращает относительную скорость изменения x, усредненную за время t, начиная с начального тренда i.</translation></message>
    <message><source>The logical value true.</source><translation>Логическое значение истина.</translation></message>
    <message><source>Returns a block that delays the transact by time v.</source><translation>Возвращает блок, который задерживает транзакт на время v.</translation></message>
    <message><source>Returns a block that assembles n transacts of the same family into one, which then continues.</source><translation>Возвращает блок, который собирает n транзактов одного семейства в один, продолжающий движение.</translation></message>
    <message><source>Returns a block that assigns the specified transact attribute to value v, when processing the transact.</source><translation>Возвращает блок, который при обработке транзакта присваивает заданному атрибуту транзакта значение v.</translation></message>
    <message><source>Returns a block that removes the transact from the queue q.</source><translation>Возвращает блок, который удаляет транзакт из очереди q.</translation></message>
    <message><source>Returns a block that decreases the content of the queue q by n, when the transact leaves it.</source><translation>Возвращает блок, который уменьшает содержимое очереди q на n, когда транзакт покидает ее.</translation></message>
    <message><source>Returns a block that occupies one unit of the storage s by the transact, waiting while the storage is full.</source><translation>Возвращает блок, который занимает транзактом одну единицу накопителя s, ожидая, пока накопитель заполнен.</translation></message>
    <message><source>Returns a block that occupies n units of the storage s by the transact, waiting while there is not enough capacity.</source><translation>Возвращает блок, который занимает транзактом n единиц накопителя s, ожидая, пока емкости недостаточно.</translation></message>
    <message><source>Returns a block that holds the transacts of the same family until n of them arrive and then lets them all go on.

Usually it follows Block.split(n, b), which creates the family.</source><translation>Возвращает блок, который задерживает транзакты одного семейства, пока их не соберется n, а затем пропускает их всех дальше.

Обычно он следует за Block.split(n, b), который создает семейство.</translation></message>
    <message><source>Returns a block that passes the transact on without any processing.</source><translation>Возвращает блок, который передает транзакт дальше без какой-либо обработки.</translation></message>
    <message><source>Returns a block that releases one unit of the storage s occupied by the transact.</source><translation>Возвращает блок, который освобождает одну единицу накопителя s, занятую транзактом.</translation></message>
    <message><source>Returns a block that releases n units of the storage s occupied by the transact.</source><translation>Возвращает блок, который освобождает n единиц накопителя s, занятых транзактом.</translation></message>
    <message><source>Returns a block that holds the transact until a transact of the same family arrives at the same match chain c.

The match chain is created by the MatchChain.create() function.</source><translation>Возвращает блок, который задерживает транзакт, пока в ту же цепочку синхронизации c не придет транзакт того же семейства.

Цепочка синхронизации создается функцией MatchChain.create().</translation></message>
    <message><source>Returns a block that captures the facility f by the transact, interrupting its current owner.</source><translation>Возвращает блок, который захватывает прибор f транзактом, прерывая его текущего владельца.</translation></message>
    <message><source>Returns a block that captures the facility f by the transact, interrupting its current owner, where flag f1 enables the priority mode and flag f2 removes the interrupted owner.</source><translation>Возвращает блок, который захватывает прибор f транзактом, прерывая его текущего владельца, где флаг f1 включает режим приоритетов, а флаг f2 удаляет прерванного владельца.</translation></message>
    <message><source>Returns a block that captures the facility f by the transact, interrupting its current owner, where flag f1 enables the priority mode and flag f2 removes the interrupted owner.

The interrupted owner is transferred to block b, and its remaining time is stored in the specified transact attribute.</source><translation>Возвращает блок, который захватывает прибор f транзактом, прерывая его текущего владельца, где флаг f1 включает режим приоритетов, а флаг f2 удаляет прерванного владельца.

Прерванный владелец передается блоку b, а его оставшееся время сохраняется в заданном атрибуте транзакта.</translation></message>
    <message><source>Returns a block that sets the priority of the transact to p.</source><translation>Возвращает блок, который устанавливает приоритет транзакта равным p.</translation></message>
    <message><source>Returns a block that registers the transact in the queue q.</source><translation>Возвращает блок, который регистрирует транзакт в очереди q.</translation></message>
    <message><source>Returns a block that increases the content of the queue q by n, when the transact enters it.</source><translation>Возвращает блок, который увеличивает содержимое очереди q на n, когда транзакт входит в нее.</translation></message>
    <message><source>Returns a block that releases the facility f captured by the transact.</source><translation>Возвращает блок, который освобождает прибор f, захваченный транзактом.</translation></message>
    <message><source>Returns a block that returns the facility f preempted by the transact.</source><translation>Возвращает блок, который возвращает прибор f, захваченный транзактом с прерыванием.</translation></message>
    <message><source>Returns an action that can be a subject of applying the do! operator to run the processing of transacts by block chain b, where the transacts are prepared by the generator block g.</source><translation>Возвращает действие, к которому можно применить оператор do!, чтобы запустить обработку транзактов цепочкой блоков b, где транзакты готовит генерирующий блок g.</translation></message>
    <message><source>Returns an action that can be a subject of applying the do! operator to run the processing of transacts by block chain b, where the transacts arrive by the stream s.</source><translation>Возвращает действие, к которому можно применить оператор do!, чтобы запустить обработку транзактов цепочкой блоков b, где транзакты поступают потоком s.</translation></message>
    <message><source>Returns a block that captures the facility f by the transact, waiting while the facility is busy.</source><translation>Возвращает блок, который захватывает прибор f транзактом, ожидая, пока прибор занят.</translation></message>
    <message><source>Returns the block y if x is true, otherwise returns the block z.</source><translation>Возвращает блок y, если x истинно, иначе возвращает блок z.</translation></message>
    <message><source>Returns a block that creates n copies of the transact, which belong to its family and go to block b, while the transact itself goes on.

The copies can be gathered later by Block.gather(n) or Block.assemble(n).</source><translation>Возвращает блок, который создает n копий транзакта, принадлежащих его семейству и направляемых блоку b, тогда как сам транзакт продолжает движение.

Копии можно позднее собрать блоком Block.gather(n) или Block.assemble(n).</translation></message>
    <message><source>Returns a block that removes the transact from the model.</source><translation>Возвращает блок, который удаляет транзакт из модели.</translation></message>
    <message><source>Returns a block that transfers the transact to block b.</source><translation>Возвращает блок, который передает транзакт блоку b.</translation></message>
    <message><source>Returns the number of times the facility f was captured at the current modeling time.</source><translation>Возвращает число захватов прибора f на текущее модельное время.</translation></message>
    <message><source>Returns the current available count of the facility f: 1 when it is free and 0 when it is busy.</source><translation>Возвращает текущее доступное количество прибора f: 1, когда он свободен, и 0, когда он занят.</translation></message>
    <message><source>Returns the facility available count statistics summary at the current modeling time. The statistics value is time persistent (the timing statistics).</source><translation>Возвращает сводку статистики доступного количества прибора на текущее модельное время. Статистика является временной (статистика по времени).</translation></message>
    <message><source>Creates a new facility instance. The facility is such a resource that may have only one owner.</source><translation>Создает новый экземпляр прибора. Прибор представляет собой такой ресурс, у которого может быть только один владелец.</translation></message>
    <message><source>Returns the summary of the holding times of the facility f at the current modeling time.</source><translation>Возвращает сводку времен владения прибором f на текущее модельное время.</translation></message>
    <message><source>Returns true if the facility f is interrupted at the current modeling time.</source><translation>Возвращает истину, если прибор f прерван на текущее модельное время.</translation></message>
    <message><source>Returns the current length of the queue waiting for the facility f.</source><translation>Возвращает текущую длину очереди, ожидающей прибор f.</translation></message>
    <message><source>Returns the statistics summary of the length of the queue waiting for the facility f. The statistics value is time persistent (the timing statistics).</source><translation>Возвращает сводку статистики длины очереди, ожидающей прибор f. Статистика является временной (статистика по времени).</translation></message>
    <message><source>Returns the total time during which the facility f was held at the current modeling time.</source><translation>Возвращает общее время владения прибором f на текущее модельное время.</translation></message>
    <message><source>Returns the total time that the transacts waited for the facility f at the current modeling time.</source><translation>Возвращает общее время, которое транзакты ожидали прибор f на текущее модельное время.</translation></message>
    <message><source>Returns the current utilisation count of the facility f: 1 when it is busy and 0 when it is free.</source><translation>Возвращает текущий счетчик использования прибора f: 1, когда он занят, и 0, когда он свободен.</translation></message>
    <message><source>Returns the facility utilisation count statistics summary at the current modeling time. The statistics value is time persistent (the timing statistics).</source><translation>Возвращает сводку статистики использования прибора на текущее модельное время. Статистика является временной (статистика по времени).</translation></message>
    <message><source>Returns the summary of the times that the transacts waited for the facility f at the current modeling time.</source><translation>Возвращает сводку времен ожидания транзактами прибора f на текущее модельное время.</translation></message>
    <message><source>Returns a generator block that prepares the transacts arriving by the stream s.</source><translation>Возвращает генерирующий блок, который готовит транзакты, поступающие потоком s.</translation></message>
    <message><source>Creates a new match chain, which is a subject for applying the Block.matchChain() function.</source><translation>Создает новую цепочку синхронизации, к которой применяется функция Block.matchChain().</translation></message>
    <message><source>Returns the current content of the queue q.</source><translation>Возвращает текущее содержимое очереди q.</translation></message>
    <message><source>Returns the queue content statistics summary at the current modeling time. The statistics value is time persistent (the timing statistics).</source><translation>Возвращает сводку статистики содержимого очереди на текущее модельное время. Статистика является временной (статистика по времени).</translation></message>
    <message><source>Creates a new queue instance, which collects the statistics of the transacts that enter and depart from it.</source><translation>Создает новый экземпляр очереди, которая собирает статистику входящих в нее и покидающих ее транзактов.</translation></message>
    <message><source>Returns the number of the transacts that entered the queue q at the current modeling time.</source><translation>Возвращает число транзактов, вошедших в очередь q на текущее модельное время.</translation></message>
    <message><source>Returns the summary of the wait times in the queue q, excluding the transacts that did not wait at all.</source><translation>Возвращает сводку времен ожидания в очереди q без учета транзактов, которые совсем не ждали.</translation></message>
    <message><source>Returns the summary of the wait times in the queue q at the current modeling time.</source><translation>Возвращает сводку времен ожидания в очереди q на текущее модельное время.</translation></message>
    <message><source>Returns the number of the transacts that left the queue q without waiting at the current modeling time.</source><translation>Возвращает число транзактов, покинувших очередь q без ожидания, на текущее модельное время.</translation></message>
    <message><source>Returns the average time during which a unit of the storage s was held at the current modeling time.</source><translation>Возвращает среднее время, в течение которого занималась единица накопителя s, на текущее модельное время.</translation></message>
    <message><source>Returns the capacity of the storage s.</source><translation>Возвращает емкость накопителя s.</translation></message>
    <message><source>Returns the current available content of the storage s.</source><translation>Возвращает текущее доступное содержимое накопителя s.</translation></message>
    <message><source>Returns the storage available content statistics summary at the current modeling time. The statistics value is time persistent (the timing statistics).</source><translation>Возвращает сводку статистики доступного содержимого накопителя на текущее модельное время. Статистика является временной (статистика по времени).</translation></message>
    <message><source>Returns the current utilisation of the storage s content.</source><translation>Возвращает текущее использование содержимого накопителя s.</translation></message>
    <message><source>Returns the storage content utilisation statistics summary at the current modeling time. The statistics value is time persistent (the timing statistics).</source><translation>Возвращает сводку статистики использования содержимого накопителя на текущее модельное время. Статистика является временной (статистика по времени).</translation></message>
    <message><source>Creates a new storage instance by the specified capacity n. The storage is such a resource that can be borrowed by many transacts while the capacity allows.</source><translation>Создает новый экземпляр накопителя заданной емкости n. Накопитель представляет собой такой ресурс, который могут занимать многие транзакты, пока позволяет емкость.</translation></message>
    <message><source>Returns the current length of the queue waiting for the storage s.</source><translation>Возвращает текущую длину очереди, ожидающей накопитель s.</translation></message>
    <message><source>Returns the statistics summary of the length of the queue waiting for the storage s. The statistics value is time persistent (the timing statistics).</source><translation>Возвращает сводку статистики длины очереди, ожидающей накопитель s. Статистика является временной (статистика по времени).</translation></message>
    <message><source>Returns the total time that the transacts waited for the storage s at the current modeling time.</source><translation>Возвращает общее время, которое транзакты ожидали накопитель s на текущее модельное время.</translation></message>
    <message><source>Returns the total content of the storage s used at the current modeling time.</source><translation>Возвращает общее использованное содержимое накопителя s на текущее модельное время.</translation></message>
    <message><source>Returns the number of times the storage s was entered at the current modeling time.</source><translation>Возвращает число входов в накопитель s на текущее модельное время.</translation></message>
    <message><source>Returns the summary of the times that the transacts waited for the storage s at the current modeling time.</source><translation>Возвращает сводку времен ожидания транзактами накопителя s на текущее модельное время.</translation></message>
    <message><source>Returns a stream of arrival events with binomial random delays with probability p and trials n.</source><translation>Возвращает поток событий поступления с биномиальными случайными задержками с вероятностью p и числом испытаний n.</translation></message>
    <message><source>Returns a stream without arrival events.</source><translation>Возвращает поток без событий поступления.</translation></message>
    <message><source>Returns a stream of arrival events with Erlang random delays with scale β and shape m.</source><translation>Возвращает поток событий поступления со случайными задержками Эрланга с масштабом β и формой m.</translation></message>
    <message><source>Returns a stream of arrival events with exponential random delays with mean μ.</source><translation>Возвращает поток событий поступления с экспоненциальными случайными задержками со средним μ.</translation></message>
    <message><source>Returns a stream of arrival events with normal random delays with mean μ and deviation ν.</source><translation>Возвращает поток событий поступления с нормальными случайными задержками со средним μ и отклонением ν.</translation></message>
    <message><source>Returns a stream of arrival events with Poisson random delays with mean μ.</source><translation>Возвращает поток событий поступления с пуассоновскими случайными задержками со средним μ.</translation></message>
    <message><source>Returns a stream of arrival events with uniform random integer delays between a and b.</source><translation>Возвращает поток событий поступления с равномерными случайными целыми задержками между a и b.</translation></message>
    <message><source>Returns a stream of arrival events with uniform random delays between a and b.</source><translation>Возвращает поток событий поступления с равномерными случайными задержками между a и b.</translation></message>
    <message><source>Returns a stream of the first n arrival events of the stream s.</source><translation>Возвращает поток из первых n событий поступления потока s.</translation></message>
    <message><source>Returns a stream of arrival events with triangular random delays with minimum a, mode m and maximum b.</source><translation>Возвращает поток событий поступления с треугольными случайными задержками с минимумом a, модой m и максимумом b.</translation></message>
</context>
</TS>
